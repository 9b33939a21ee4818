#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ledrix {

class TMemTable;
struct TabelleDiLavoro;

// One column of a review view: its field, caption (empty: the field's name), width in pixels
// (0: the default) and whether it starts visible.
struct TabColumn {
    std::string field;
    std::string caption;
    int width = 0;
    bool visible = true;

    // The caption, or the field's name when the column has none.
    const std::string& shownCaption() const { return caption.empty() ? field : caption; }
};

// One footer summary under the column of `field`.
struct TabSummary {
    enum class Kind { Count, Sum };
    std::string field;
    Kind kind = Kind::Sum;
};

// Detail rows under a master view: rows of `table` whose `links[i].second` equal the current
// master row's `links[i].first`.
struct TabDetail {
    TMemTable* table = nullptr;
    std::vector<TabColumn> columns;
    std::vector<std::pair<std::string, std::string>> links;
};

// One tab of the review grid over a working table of the data module.
struct TabView {
    std::string caption;
    TMemTable* table = nullptr;
    std::vector<TabColumn> columns; // visible ones in order, then the hidden ones
    std::vector<TabSummary> footer;
    bool footerShown = false;
    bool tabVisible = true;
    std::optional<TabDetail> detail;

    // The visible columns, in order.
    std::vector<TabColumn> visibleColumns() const;
};

// The tabs of the main window's review grid, in order: "Anagrafica", "Fatture", "Depositi",
// "Incassi", "Ricavi" and the hidden "Partite Aperte" with its detail rows, over `tabelle`.
// The window's grid and the spreadsheet export both take their columns, captions and widths
// from here.
std::vector<TabView> TabViews(TabelleDiLavoro& tabelle);

} // namespace ledrix
