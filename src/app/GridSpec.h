#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace ledrix {

class TMemTable;

// One column of a grid view: its field, caption (empty: the field's name), width in pixels
// (0: the default) and whether it starts visible.
struct ColumnSpec {
    std::string field;
    QString caption;
    int width = 0;
    bool visible = true;
};

// One footer summary under the column of `field`.
struct SummarySpec {
    enum class Kind { Count, Sum };
    std::string field;
    Kind kind = Kind::Sum;
};

// Detail rows shown under a master view: rows of `table` whose `links[i].second` equal the
// current master row's `links[i].first`.
struct DetailSpec {
    TMemTable* table = nullptr;
    std::vector<ColumnSpec> columns;
    std::vector<std::pair<std::string, std::string>> links;
};

// One view of the review grid, shown in one tab.
struct ViewSpec {
    QString caption;
    TMemTable* table = nullptr;
    std::vector<ColumnSpec> columns;
    std::vector<SummarySpec> footer;
    bool footerShown = false;
    bool readOnly = false;
    bool tabVisible = true;
    std::optional<DetailSpec> detail;
};

} // namespace ledrix
