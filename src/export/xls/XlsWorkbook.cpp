/*
 * Builds sheets in memory and checks each row against the .xls limits as it is added, so later
 * writing never meets a row, column or text the format cannot hold. Column widths are stored only
 * up to the highest column that was set.
 */
#include "export/xls/XlsWorkbook.h"

#include "export/xls/Utf16.h"
#include "platform/Errors.h"

#include <algorithm>
#include <utility>

namespace ledrix::xls {

XlsSheet::XlsSheet(std::string name) : name_(std::move(name)) {}

void XlsSheet::appendRow(std::vector<Cell> cells) {
    // The check runs before the push, so a sheet holds at most kMaxRows rows.
    if (rows_.size() >= static_cast<std::size_t>(kMaxRows))
        throw Error("Il foglio \"" + name_ + "\" supera le " + std::to_string(kMaxRows) +
                    " righe del formato .xls");
    if (cells.size() > static_cast<std::size_t>(kMaxColumns))
        throw Error("Il foglio \"" + name_ + "\" supera le " + std::to_string(kMaxColumns) +
                    " colonne del formato .xls");
    for (const Cell& c : cells) {
        const auto* text = std::get_if<std::string>(&c);
        // Length is counted in UTF-16 units, the unit the format stores, so a character above
        // U+FFFF counts as two.
        if (text && utf8ToUtf16(*text).size() > static_cast<std::size_t>(kMaxCellTextChars))
            throw Error("Il foglio \"" + name_ + "\" contiene un testo di oltre " +
                        std::to_string(kMaxCellTextChars) + " caratteri");
    }
    rows_.push_back(std::move(cells));
}

// Columns out of range are ignored without error. Gaps are filled with 0, meaning default width,
// and negative widths become 0.
void XlsSheet::setColumnWidth(int col, int pixels) {
    if (col < 0 || col >= kMaxColumns)
        return;
    if (widths_.size() <= static_cast<std::size_t>(col))
        widths_.resize(col + 1, 0);
    widths_[col] = std::max(pixels, 0);
}

// Rows may differ in length, so this is the widest row; it is 0 for a sheet with no rows.
int XlsSheet::columnCount() const {
    std::size_t n = 0;
    for (const auto& r : rows_)
        n = std::max(n, r.size());
    return static_cast<int>(n);
}

void XlsWorkbook::addSheet(XlsSheet sheet) {
    sheets_.push_back(std::move(sheet));
}

} // namespace ledrix::xls
