/*
 * Checks that XlsWorkbook and XlsSheet write BIFF .xls files that a reader sees with the right
 * sheets, cells and kinds. Each test works in its own temporary folder, saves with saveAs, and
 * compares the file with expectXlsReadsAs against a dump built by sheetOf from text, num, date and
 * none cells. recordsOf walks the raw stream from workbookStream to check record sizes and count
 * continuation records. The other cases cover several sheets, replacing an existing file, failures
 * to save and content the format cannot hold.
 */
#include "export/xls/XlsWorkbook.h"

#include "platform/Errors.h"
#include "support/LeggiFile.h"
#include "support/XlsReadBack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ledrix::xls {
namespace {

using test::expectXlsReadsAs;
using test::XlsCellDump;
using test::XlsSheetDump;

class XlsWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so concurrent runs and different
        // tests never share a folder; remove_all first clears anything left by an earlier crash.
        dir_ = std::filesystem::temp_directory_path() /
               ("ledrix-xls-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

NumberCell number(double v, NumberFormat f = NumberFormat::General) {
    return {v, f};
}

// Cells as the reader shows them; numbers as Python prints them.
XlsCellDump text(std::string s) {
    return {"text", std::move(s)};
}
XlsCellDump num(std::string s) {
    return {"number", std::move(s)};
}
XlsCellDump date(std::string s) {
    return {"date", std::move(s)};
}
// An empty kind marks a cell the reader should not see; sheetOf skips it.
const XlsCellDump none{};

// A sheet as the reader should see it: its rows top to bottom, `none` where it sees nothing.
XlsSheetDump sheetOf(std::string name, int cols,
                     const std::vector<std::vector<XlsCellDump>>& rows) {
    // The row count comes from rows, while cols is given by the caller: it is the sheet width the
    // reader reports, which a trailing none does not shorten. Only visible cells go into the map
    // keyed by (row, column).
    XlsSheetDump s{std::move(name), static_cast<int>(rows.size()), cols, {}};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].kind.empty())
                s.cells[{static_cast<int>(r), static_cast<int>(c)}] = rows[r][c];
    return s;
}

// Records of a BIFF stream: (id, data length).
std::vector<std::pair<unsigned, std::size_t>> recordsOf(const std::vector<std::uint8_t>& s) {
    // Each BIFF record starts with a 2-byte little-endian id and a 2-byte length, followed by that
    // many data bytes. For example, 3C 00 10 00 reads as id 0x003C with 16 bytes, and the next
    // record starts 20 bytes later. Ending exactly at the stream's size shows that no record is
    // cut short.
    std::vector<std::pair<unsigned, std::size_t>> out;
    std::size_t pos = 0;
    while (pos + 4 <= s.size()) {
        const unsigned id = s[pos] | (s[pos + 1] << 8);
        const std::size_t len = s[pos + 2] | (s[pos + 3] << 8);
        out.emplace_back(id, len);
        pos += 4 + len;
    }
    EXPECT_EQ(pos, s.size());
    return out;
}

// Dates are plain numbers with a date format: 45366 reads as 2024-03-15 and 45366.75 as 18:00 on
// that day. An empty string and monostate both read as nothing, and whole numbers come back as
// 42.0.
TEST_F(XlsWorkbookTest, CellsReadBackWithTheirKinds) {
    XlsSheet sheet("Depositi");
    sheet.appendRow({std::string("Cognome"), std::string("Città"), std::string("Data"),
                     std::string("Importo"), std::string("Numero"), std::string("Ora")});
    sheet.appendRow({std::string("Niccolò"), std::string("Forlì"),
                     number(45366, NumberFormat::Date), number(1234.56, NumberFormat::Amount),
                     number(42), number(45366.75, NumberFormat::DateTime)});
    sheet.appendRow({std::string("D'Agostino € ‘x’"), std::monostate{}, std::string(),
                     number(-0.5, NumberFormat::Amount), number(-7)});
    sheet.setColumnWidth(0, 179);
    XlsWorkbook book;
    book.addSheet(std::move(sheet));
    const auto file = dir_ / "Depositi.xls";
    book.saveAs(file);

    expectXlsReadsAs(file,
                     {sheetOf("Depositi", 6,
                              {{text("Cognome"), text("Città"), text("Data"), text("Importo"),
                                text("Numero"), text("Ora")},
                               {text("Niccolò"), text("Forlì"), date("2024-03-15"), num("1234.56"),
                                num("42.0"), date("2024-03-15 18:00:00")},
                               {text("D'Agostino € ‘x’"), none, none, num("-0.5"), num("-7.0")}})});
}

TEST_F(XlsWorkbookTest, SharedStringsOverOneRecordGoOnInContinueRecords) {
    // Many short strings, plus long ones in both encodings that must be split mid-text.
    XlsSheet sheet("Anagrafica");
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i)
        expected.push_back("Cognome àèìòù n." + std::to_string(i));
    std::string longLatin;
    for (int i = 0; i < 9000; ++i)
        longLatin += static_cast<char>('a' + i % 26);
    longLatin += "é";
    std::string longWide;
    for (int i = 0; i < 6000; ++i)
        longWide += (i % 2) ? "€" : "z";
    expected.push_back(longLatin);
    expected.push_back(longWide);
    for (int i = 0; i < 500; ++i)
        expected.push_back("Ω" + std::to_string(i));
    for (const auto& e : expected)
        sheet.appendRow({e, e}); // the second use of each string shares its entry
    XlsWorkbook book;
    book.addSheet(std::move(sheet));

    const auto stream = book.workbookStream();
    int continues = 0;
    for (const auto& [id, len] : recordsOf(stream)) {
        // 8224 is the most data one record may carry; 0x003C is the id counted as a continuation
        // record, and the long strings must need at least ten of them.
        EXPECT_LE(len, 8224u);
        continues += id == 0x003C;
    }
    EXPECT_GE(continues, 10);

    const auto file = dir_ / "Anagrafica.xls";
    book.saveAs(file);
    std::vector<std::vector<XlsCellDump>> rows;
    for (const auto& e : expected)
        rows.push_back({text(e), text(e)});
    expectXlsReadsAs(file, {sheetOf("Anagrafica", 2, rows)});
}

TEST_F(XlsWorkbookTest, SeveralSheetsAreFoundAtTheirOffsets) {
    XlsWorkbook book;
    for (const char* name : {"Fatture", "Incassi", "Partite Aperte"}) {
        XlsSheet s(name);
        // The number in each row is the length of the sheet name, 7 for Fatture and 14 for Partite
        // Aperte. The empty sheet reads back with no rows and no columns.
        s.appendRow({std::string(name), number(std::string(name).size())});
        book.addSheet(std::move(s));
    }
    XlsSheet emptySheet("Vuoto");
    book.addSheet(std::move(emptySheet));
    const auto file = dir_ / "multi.xls";
    book.saveAs(file);
    expectXlsReadsAs(file, {sheetOf("Fatture", 2, {{text("Fatture"), num("7.0")}}),
                            sheetOf("Incassi", 2, {{text("Incassi"), num("7.0")}}),
                            sheetOf("Partite Aperte", 2, {{text("Partite Aperte"), num("14.0")}}),
                            sheetOf("Vuoto", 0, {})});
}

TEST_F(XlsWorkbookTest, SaveReplacesAnExistingFileAndLeavesNoTemporary) {
    const auto file = dir_ / "Ricavi.xls";
    // The old file is not a workbook. After the save it reads as the new one, and the folder holds
    // exactly one entry, so no temporary file is left beside it.
    std::ofstream(file) << "old content that is not a workbook";
    XlsSheet s("Ricavi");
    s.appendRow({std::string("Totale"), number(10, NumberFormat::Amount)});
    XlsWorkbook book;
    book.addSheet(std::move(s));
    book.saveAs(file);
    expectXlsReadsAs(file, {sheetOf("Ricavi", 2, {{text("Totale"), num("10.0")}})});
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(XlsWorkbookTest, SaveIntoAMissingFolderFailsWithTheFileName) {
    XlsWorkbook book;
    book.addSheet(XlsSheet("Fatture"));
    try {
        // The folder does not exist, so the save must throw EFileError with the file name in its
        // text; on Windows the text must also hold the system's message.
        book.saveAs(dir_ / "missing" / "Fatture.xls");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Fatture.xls"), std::string::npos) << e.what();
#ifdef _WIN32
        EXPECT_NE(std::string(e.what()).find("la cartella o il file non esiste"), std::string::npos)
            << e.what();
#endif
    }
}

#ifdef _WIN32
// A workbook still open in Excel cannot be replaced: the open file is not shared for deletion.
TEST_F(XlsWorkbookTest, AWorkbookOpenElsewhereIsLeftAsItWas) {
    const auto file = dir_ / "Depositi.xls";
    std::ofstream(file) << "aperto in Excel";
    // The handle grants read and write sharing but not delete sharing, so the file cannot be
    // replaced while it is open. The save must fail, naming the file, leave its old content and
    // leave no temporary file.
    const HANDLE open = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    XlsWorkbook book;
    book.addSheet(XlsSheet("Depositi"));
    std::string message;
    try {
        book.saveAs(file);
    } catch (const EFileError& e) {
        message = e.what();
    }
    CloseHandle(open);
    EXPECT_NE(message.find("Depositi.xls"), std::string::npos) << message;
    EXPECT_EQ(test::leggiFile(file), "aperto in Excel");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
        ++entries;
    EXPECT_EQ(entries, 1);
}
#endif

TEST_F(XlsWorkbookTest, ContentTheFormatCannotHoldIsRefused) {
    XlsSheet wide("Largo");
    // A row holds at most 256 cells and a text at most 32767 characters; one more of either throws
    // Error.
    EXPECT_THROW(wide.appendRow(std::vector<Cell>(257, number(1))), Error);
    EXPECT_NO_THROW(wide.appendRow(std::vector<Cell>(256, number(1))));
    EXPECT_THROW(wide.appendRow({std::string(32768, 'x')}), Error);

    XlsSheet tall("Lungo");
    // After kMaxRows rows one more append throws, and the row count stays at kMaxRows, so the
    // failed append adds nothing.
    for (int i = 0; i < kMaxRows; ++i)
        tall.appendRow({});
    EXPECT_THROW(tall.appendRow({}), Error);
    EXPECT_EQ(tall.rows().size(), static_cast<std::size_t>(kMaxRows));
}

} // namespace
} // namespace ledrix::xls
