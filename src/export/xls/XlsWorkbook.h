#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace ledrix::xls {

// How a number cell is shown; dates and date-times are day serials (1900 date system,
// equal to TDateTime's days since 30 December 1899 from March 1900 on).
enum class NumberFormat { General, Amount, Date, DateTime };

struct NumberCell {
    double value = 0.0;
    NumberFormat format = NumberFormat::General;
};

// Empty, text (UTF-8) or number.
using Cell = std::variant<std::monostate, std::string, NumberCell>;

// Limits of the Excel 97-2003 format.
inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxSheetNameChars = 31;
inline constexpr int kMaxCellTextChars = 32767;

class XlsSheet {
public:
    // The tab shows at most 31 characters of the name, and none of []:*?/\ (written as _).
    explicit XlsSheet(std::string name);

    const std::string& name() const { return name_; }

    // Rows are added top to bottom; a row longer than 256 cells or a text longer than
    // 32767 characters throws Error (the format cannot hold them).
    void appendRow(std::vector<Cell> cells);
    // Width of a column in screen pixels (0 = default width).
    void setColumnWidth(int col, int pixels);

    const std::vector<std::vector<Cell>>& rows() const { return rows_; }
    const std::vector<int>& columnWidths() const { return widths_; }
    int columnCount() const;

private:
    std::string name_;
    std::vector<std::vector<Cell>> rows_;
    std::vector<int> widths_;
};

class XlsWorkbook {
public:
    void addSheet(XlsSheet sheet);
    const std::vector<XlsSheet>& sheets() const { return sheets_; }

    // The BIFF8 "Workbook" stream: globals with a shared string table, then the sheets.
    std::vector<std::uint8_t> workbookStream() const;

    // Writes the workbook as an OLE2 compound document ("Workbook" stream). The file is
    // written beside the target first and then renamed over it, so an existing file is
    // replaced only by a complete one. Throws EFileError.
    void saveAs(const std::filesystem::path& path) const;

private:
    std::vector<XlsSheet> sheets_;
};

} // namespace ledrix::xls
