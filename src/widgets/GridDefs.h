#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace ledrix {

class TMemTable;

// One column of a grid view: its field, caption (empty: the field's name), width in pixels
// (0: the default) and whether it starts visible.
struct ColumnDef {
    std::string field;
    QString caption;
    int width = 0;
    bool visible = true;
};

// One footer summary under the column of `field`.
struct SummaryDef {
    enum class Kind { Count, Sum };
    std::string field;
    Kind kind = Kind::Sum;
};

// Detail rows shown under a master view: rows of `table` whose `links[i].second` equal the
// current master row's `links[i].first`.
struct DetailDef {
    TMemTable* table = nullptr;
    std::vector<ColumnDef> columns;
    std::vector<std::pair<std::string, std::string>> links;
};

// One view of the review grid, shown in one tab.
struct ViewDef {
    QString caption;
    TMemTable* table = nullptr;
    std::vector<ColumnDef> columns;
    std::vector<SummaryDef> footer;
    bool footerShown = false;
    bool readOnly = false;
    bool tabVisible = true;
    std::optional<DetailDef> detail;
};

} // namespace ledrix
