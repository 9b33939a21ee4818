#include "export/xls/XlsWorkbook.h"

#include "platform/Errors.h"
#include "support/XlsReadBack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace ledrix::xls {
namespace {

using test::readXls;
using test::XlsCellDump;

class XlsWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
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

// Records of a BIFF stream: (id, data length).
std::vector<std::pair<unsigned, std::size_t>> recordsOf(const std::vector<std::uint8_t>& s) {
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

    const auto sheets = readXls(file);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& s = sheets[0];
    EXPECT_EQ(s.name, "Depositi");
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.cols, 6);
    const struct {
        int row, col;
        XlsCellDump want;
    } cases[] = {
        {0, 1, {"text", "Città"}},
        {1, 0, {"text", "Niccolò"}},
        {1, 1, {"text", "Forlì"}},
        {1, 2, {"date", "2024-03-15"}},
        {1, 3, {"number", "1234.56"}},
        {1, 4, {"number", "42.0"}},
        {1, 5, {"date", "2024-03-15 18:00:00"}},
        {2, 0, {"text", "D'Agostino € ‘x’"}},
        {2, 1, {"empty", ""}},
        {2, 2, {"empty", ""}},
        {2, 3, {"number", "-0.5"}},
        {2, 4, {"number", "-7.0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.at(c.row, c.col), c.want) << "row " << c.row << " col " << c.col;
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
        EXPECT_LE(len, 8224u);
        continues += id == 0x003C;
    }
    EXPECT_GE(continues, 10);

    const auto file = dir_ / "Anagrafica.xls";
    book.saveAs(file);
    const auto sheets = readXls(file);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows, static_cast<int>(expected.size()));
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(sheets[0].at(static_cast<int>(r), 0), (XlsCellDump{"text", expected[r]}))
            << "row " << r;
        ASSERT_EQ(sheets[0].at(static_cast<int>(r), 1), (XlsCellDump{"text", expected[r]}));
    }
}

TEST_F(XlsWorkbookTest, SeveralSheetsAreFoundAtTheirOffsets) {
    XlsWorkbook book;
    for (const char* name : {"Fatture", "Incassi", "Partite Aperte"}) {
        XlsSheet s(name);
        s.appendRow({std::string(name), number(std::string(name).size())});
        book.addSheet(std::move(s));
    }
    XlsSheet emptySheet("Vuoto");
    book.addSheet(std::move(emptySheet));
    const auto file = dir_ / "multi.xls";
    book.saveAs(file);
    const auto sheets = readXls(file);
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets[2].name, "Partite Aperte");
    EXPECT_EQ(sheets[2].at(0, 0), (XlsCellDump{"text", "Partite Aperte"}));
    EXPECT_EQ(sheets[2].at(0, 1), (XlsCellDump{"number", "14.0"}));
    EXPECT_EQ(sheets[3].rows, 0);
}

TEST_F(XlsWorkbookTest, SaveReplacesAnExistingFileAndLeavesNoTemporary) {
    const auto file = dir_ / "Ricavi.xls";
    std::ofstream(file) << "old content that is not a workbook";
    XlsSheet s("Ricavi");
    s.appendRow({std::string("Totale"), number(10, NumberFormat::Amount)});
    XlsWorkbook book;
    book.addSheet(std::move(s));
    book.saveAs(file);
    const auto sheets = readXls(file);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].at(0, 1), (XlsCellDump{"number", "10.0"}));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(XlsWorkbookTest, SaveIntoAMissingFolderFailsWithTheFileName) {
    XlsWorkbook book;
    book.addSheet(XlsSheet("Fatture"));
    try {
        book.saveAs(dir_ / "missing" / "Fatture.xls");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Fatture.xls"), std::string::npos) << e.what();
    }
}

TEST_F(XlsWorkbookTest, ContentTheFormatCannotHoldIsRefused) {
    XlsSheet wide("Largo");
    EXPECT_THROW(wide.appendRow(std::vector<Cell>(257, number(1))), Error);
    EXPECT_NO_THROW(wide.appendRow(std::vector<Cell>(256, number(1))));
    EXPECT_THROW(wide.appendRow({std::string(32768, 'x')}), Error);

    XlsSheet tall("Lungo");
    for (int i = 0; i < kMaxRows; ++i)
        tall.appendRow({});
    EXPECT_THROW(tall.appendRow({}), Error);
    EXPECT_EQ(tall.rows().size(), static_cast<std::size_t>(kMaxRows));
}

} // namespace
} // namespace ledrix::xls
