#include "app/MainGridLayout.h"

#include "data/TabViews.h"

namespace ledrix {

namespace {

std::vector<ColumnDef> columnsOf(const std::vector<TabColumn>& cols) {
    std::vector<ColumnDef> out;
    for (const TabColumn& c : cols)
        out.push_back({c.field, QString::fromStdString(c.caption), c.width, c.visible});
    return out;
}

} // namespace

std::vector<ViewDef> mainGridViews(TDataModule1& dm) {
    std::vector<ViewDef> out;
    for (const TabView& t : TabViews(dm)) {
        ViewDef v;
        v.caption = QString::fromStdString(t.caption);
        v.table = t.table;
        v.columns = columnsOf(t.columns);
        for (const TabSummary& s : t.footer)
            v.footer.push_back({s.field, s.kind == TabSummary::Kind::Count
                                             ? SummaryDef::Kind::Count
                                             : SummaryDef::Kind::Sum});
        v.footerShown = t.footerShown;
        v.tabVisible = t.tabVisible;
        if (t.detail)
            v.detail = DetailDef{t.detail->table, columnsOf(t.detail->columns), t.detail->links};
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace ledrix
