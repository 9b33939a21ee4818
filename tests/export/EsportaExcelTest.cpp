/*
 * Checks the Excel export, which writes one .xls workbook per tab into a folder and reports
 * through an operator. Each ExcelTab names a workbook and a table, and lists the exported columns
 * as field, caption and a number; an empty caption falls back to the field name. The export
 * creates missing folders and replaces existing files. It walks rows in the table's current order,
 * including an order picked by a header click. A folder that cannot be reached shows a message and
 * writes nothing, while a file that cannot be written throws EFileError with no message. The
 * fixture gives each test its own temporary folder. The last test runs the whole command on the
 * data module and checks the six workbooks it writes and their captions.
 */
#include "export/EsportaExcel.h"

#include "data/TDataModule1.h"
#include "platform/Errors.h"
#include "support/FixtureDb.h"
#include "support/ScriptedOperator.h"
#include "support/XlsReadBack.h"
#include "tables/MemTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace ledrix {
namespace {

using test::readXls;
using test::ScriptedOperator;
using test::XlsCellDump;

class EsportaExcelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and separate tests from sharing a
        // folder; removing first clears leftovers from an earlier crash.
        dir_ = std::filesystem::temp_directory_path() /
               ("ledrix-excel-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A deposit-like table kept in date order, filled out of order.
    static void fill(TMemTable& t) {
        struct Row {
            const char* cognome;
            TDateTime data;
            std::int64_t numero;
            Currency importo;
        };
        // Rows go in with dates 3, 1, 2 March; the table keeps them sorted by data, so they come
        // out 1, 2, 3. The raw amount 12345600 is 1234.56, four decimals being kept.
        const Row rows[] = {
            {"Rossi", TDateTime::fromDate(2024, 3, 3), 7, Currency::fromRaw(12345600)},
            {"Niccolò D'Ànnunzio", TDateTime::fromDate(2024, 3, 1), 5, Currency::fromInt(-50)},
            {"Bianchi", TDateTime::fromDate(2024, 3, 2), 6, Currency::fromInt(0)},
        };
        for (const Row& r : rows) {
            t.Append();
            t.FieldByName("Cognome").setString(r.cognome);
            t.FieldByName("data").setDateTime(r.data);
            t.FieldByName("numero").setInteger(r.numero);
            t.FieldByName("Importo").setCurrency(r.importo);
            t.Post();
        }
        // First() lands on the earliest date, the 1 March row, so only that row gets a
        // registration time and the others keep it empty.
        t.First();
        t.Edit();
        t.FieldByName("datareg").setDateTime(TDateTime::fromDateTime(2024, 3, 1, 9, 30, 0));
        t.Post();
    }

    static TMemTable makeTable() {
        // The last argument is the field the rows stay ordered by; nascosto is never listed in a
        // tab, so it is never exported.
        return TMemTable("dxMemDataDepositi",
                         {{"Cognome", FieldType::Text, 30},
                          {"data", FieldType::Date},
                          {"numero", FieldType::Integer},
                          {"Importo", FieldType::Amount},
                          {"datareg", FieldType::DateTime},
                          {"nascosto", FieldType::Text, 10}},
                         "data");
    }

    std::filesystem::path dir_;
};

TEST_F(EsportaExcelTest, EachTabBecomesAWorkbookWithCaptionsAndRowsInTableOrder) {
    TMemTable depositi = makeTable();
    fill(depositi);
    TMemTable vuota("dxMemDataRicavi", {{"Descrizione", FieldType::Text, 50}});
    const std::vector<ExcelTab> tabs = {
        {"Depositi",
         &depositi,
         {{"data", "Data", 0},
          {"Cognome", "", 179},
          {"numero", "Numero", 0},
          {"Importo", "", 0},
          {"datareg", "Data Reg.", 67}}},
        {"Ricavi", &vuota, {{"Descrizione", "", 208}}},
    };
    // Neither folder exists yet; the export must create both, and the name ends in a slash because
    // file names are appended to it.
    const std::string cartella = (dir_ / "nuova" / "sotto").string() + "/";
    ScriptedOperator op;
    EsportaExcel(cartella, tabs, op);

    ASSERT_EQ(op.count(ScriptedOperator::Kind::Message), 1);
    EXPECT_EQ(op.calls.back().text, "Esportazione Excel Terminata");

    const auto dep = readXls(dir_ / "nuova" / "sotto" / "Depositi.xls");
    ASSERT_EQ(dep.size(), 1u);
    EXPECT_EQ(dep[0].name, "Depositi");
    // One caption row plus three data rows.
    EXPECT_EQ(dep[0].rows, 4);
    EXPECT_EQ(dep[0].cols, 5);
    const struct {
        int row, col;
        XlsCellDump want;
    } cases[] = {
        {0, 0, {"text", "Data"}},
        {0, 1, {"text", "Cognome"}},
        {0, 2, {"text", "Numero"}},
        {0, 3, {"text", "Importo"}},
        {0, 4, {"text", "Data Reg."}},
        {1, 0, {"date", "2024-03-01"}},
        {1, 1, {"text", "Niccolò D'Ànnunzio"}},
        {1, 2, {"number", "5.0"}},
        {1, 3, {"number", "-50.0"}},
        {1, 4, {"date", "2024-03-01 09:30:00"}},
        {2, 0, {"date", "2024-03-02"}},
        {2, 1, {"text", "Bianchi"}},
        {2, 3, {"number", "0.0"}},
        {2, 4, {"empty", ""}},
        {3, 0, {"date", "2024-03-03"}},
        {3, 1, {"text", "Rossi"}},
        {3, 2, {"number", "7.0"}},
        {3, 3, {"number", "1234.56"}},
    };
    // Integers and amounts read back as floating numbers, dates as date cells and the empty
    // datareg as an empty cell.
    for (const auto& c : cases)
        EXPECT_EQ(dep[0].at(c.row, c.col), c.want) << "row " << c.row << " col " << c.col;

    const auto ric = readXls(dir_ / "nuova" / "sotto" / "Ricavi.xls");
    ASSERT_EQ(ric.size(), 1u);
    // An empty table still gets its caption row.
    EXPECT_EQ(ric[0].rows, 1);
    EXPECT_EQ(ric[0].at(0, 0), (XlsCellDump{"text", "Descrizione"}));
}

TEST_F(EsportaExcelTest, OrderChosenByAHeaderClickIsKept) {
    TMemTable t = makeTable();
    fill(t);
    t.HeaderClick("Cognome", false);
    // The second click on the same column turns the order to descending: Rossi, then Niccolò, then
    // Bianchi.
    t.HeaderClick("Cognome", true); // second click: descending
    const std::vector<ExcelTab> tabs = {{"Depositi", &t, {{"Cognome", "", 0}}}};
    ScriptedOperator op;
    EsportaExcel(dir_.string() + "/", tabs, op);
    const auto s = readXls(dir_ / "Depositi.xls");
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].rows, 4);
    EXPECT_EQ(s[0].at(1, 0).value, "Rossi");
    EXPECT_EQ(s[0].at(2, 0).value, "Niccolò D'Ànnunzio");
    EXPECT_EQ(s[0].at(3, 0).value, "Bianchi");
}

TEST_F(EsportaExcelTest, AnUnreachableFolderWritesNothing) {
    // A plain file sits where a folder would have to be created, so the target path cannot be
    // reached.
    std::ofstream(dir_ / "file") << "x";
    TMemTable t = makeTable();
    fill(t);
    ScriptedOperator op;
    EsportaExcel((dir_ / "file" / "sotto").string() + "/", {{"Depositi", &t, {{"data", "", 0}}}},
                 op);
    ASSERT_EQ(op.count(ScriptedOperator::Kind::Message), 1);
    EXPECT_EQ(op.calls.back().text, "Cartella non raggiungibile");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(dir_))
        ++entries;
    // Only that one file is found, so nothing else was created.
    EXPECT_EQ(entries, 1);
}

TEST_F(EsportaExcelTest, AnExistingWorkbookIsReplaced) {
    std::ofstream(dir_ / "Depositi.xls") << "not a workbook";
    TMemTable t = makeTable();
    fill(t);
    ScriptedOperator op;
    EsportaExcel(dir_.string() + "/", {{"Depositi", &t, {{"numero", "Numero", 0}}}}, op);
    const auto s = readXls(dir_ / "Depositi.xls");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].rows, 4);
    // Row 3 is the 3 March row, whose number is 7.
    EXPECT_EQ(s[0].at(3, 0), (XlsCellDump{"number", "7.0"}));
}

TEST_F(EsportaExcelTest, AFileThatCannotBeWrittenIsAnError) {
    // A folder where the workbook should go: it cannot be replaced by a file.
    std::filesystem::create_directories(dir_ / "Depositi.xls");
    TMemTable t = makeTable();
    ScriptedOperator op;
    EXPECT_THROW(EsportaExcel(dir_.string() + "/", {{"Depositi", &t, {{"data", "", 0}}}}, op),
                 EFileError);
    // A write failure throws instead of showing the closing message.
    EXPECT_EQ(op.count(ScriptedOperator::Kind::Message), 0);
}

} // namespace
} // namespace ledrix

// The whole command over the data module: six workbooks, in tab order, with the captions of
// the review's visible columns.
namespace ledrix {
namespace {

TEST(EsportaExcelDataModule, SixWorkbooksWithTheReviewCaptions) {
    test::TempDir dir;
    test::writeConfigIni(dir.path() / "config.ini", "[File]\n");
    ScriptedOperator op;
    // The config file has an empty File section; the export folder is set next to a path that does
    // not exist yet.
    TDataModule1 dm(dir.path() / "config.ini", op);
    const std::filesystem::path out = dir.path() / "Esportazione" / "oggi";
    dm.configurazione->setCartellaEsportazione(out.string());

    TMemTable& an = dm.tabelle.dxMemDataAnagr;
    an.Append();
    an.FieldByName("codcli").setString("00000042");
    an.FieldByName("Cognome").setString("Niccolò");
    an.FieldByName("citta").setString("Forlì");
    an.FieldByName("TELEFONO").setString("0543 1"); // hidden column: not written
    an.Post();
    TMemTable& dep = dm.tabelle.dxMemDataDepositi;
    // Day 3 goes in before day 1, and the export must write them in date order. The raw amounts
    // 1234560 and 3703680 then read as 123.456 and 370.368.
    for (int day : {3, 1}) {
        dep.Append();
        dep.FieldByName("data").setDateTime(TDateTime::fromDate(2024, 3, day));
        dep.FieldByName("numero").setInteger(day * 10);
        dep.FieldByName("Importo").setCurrency(Currency::fromRaw(1234560 * day));
        dep.FieldByName("numerocart").setInteger(7);
        dep.Post();
    }

    EsportaExcel(dm);
    ASSERT_EQ(op.count(ScriptedOperator::Kind::Message), 1);
    EXPECT_EQ(op.calls.back().text, "Esportazione Excel Terminata");

    using Captions = std::vector<std::string>;
    const std::pair<const char*, Captions> expected[] = {
        {"Anagrafica",
         {"Cod.Cli.", "Cognome", "Nome", "C.F.", "Indirizzo", "CAP", "Città", "Provincia"}},
        {"Fatture",
         {"Esercizio", "Data", "Numero", "Descrizione", "Importo", "Bollo", "Totale", "Partita",
          "Cognome", "Nome", "codcli", "Codice Cliente", "Descrizione 2", "Tipo Pag.",
          "Conto Ledrix"}},
        {"Depositi",
         {"Esercizio", "Data", "Numero", "Descrizione", "Importo", "Bollo", "Totale", "Partita",
          "Cognome", "Nome", "codcli", "Cod.Cliente", "Descrizione 2", "numero cartella",
          "Tipo. Pag.", "Descr. Pag."}},
        {"Incassi",
         {"Esercizio", "Data", "Numero", "Descrizione", "Importo", "Bollo", "Totale", "Partita",
          "Data Partita", "Cognome", "Nome", "codcli", "Cod.Cliente", "Descrizione 2", "Tipo Pag.",
          "Conto Ledrix", "Coin"}},
        {"Ricavi", {"Esercizio", "Giorno", "Data", "Descrizione", "Totale"}},
        {"Partite Aperte",
         {"Partita", "Esercizio", "Data", "Data Reg.", "Numero", "Descrizione", "Importo", "Bollo",
          "Totale", "Saldo", "Cognome", "Nome", "Descrizione2", "Convenzione", "ConvenzioneAn"}},
    };
    std::vector<test::XlsSheetDump> sheets;
    for (const auto& [name, captions] : expected) {
        const auto book = readXls(out / (std::string(name) + ".xls"));
        ASSERT_EQ(book.size(), 1u) << name;
        EXPECT_EQ(book[0].name, name);
        EXPECT_EQ(book[0].cols, static_cast<int>(captions.size())) << name;
        Captions got;
        for (int c = 0; c < book[0].cols; ++c)
            got.push_back(book[0].at(0, c).value);
        EXPECT_EQ(got, captions) << name;
        sheets.push_back(book[0]);
    }
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(out))
        ++files;
    EXPECT_EQ(files, 6);

    const auto& anagr = sheets[0];
    EXPECT_EQ(anagr.rows, 2);
    EXPECT_EQ(anagr.at(1, 0), (XlsCellDump{"text", "00000042"}));
    EXPECT_EQ(anagr.at(1, 1), (XlsCellDump{"text", "Niccolò"}));
    EXPECT_EQ(anagr.at(1, 6), (XlsCellDump{"text", "Forlì"}));
    // Column 5 is CAP, which was never set.
    EXPECT_EQ(anagr.at(1, 5), (XlsCellDump{"empty", ""}));
    const auto& depositi = sheets[2];
    EXPECT_EQ(depositi.rows, 3);
    EXPECT_EQ(depositi.at(1, 1), (XlsCellDump{"date", "2024-03-01"}));
    EXPECT_EQ(depositi.at(1, 2), (XlsCellDump{"number", "10.0"}));
    EXPECT_EQ(depositi.at(1, 4), (XlsCellDump{"number", "123.456"}));
    EXPECT_EQ(depositi.at(2, 1), (XlsCellDump{"date", "2024-03-03"}));
    EXPECT_EQ(depositi.at(2, 4), (XlsCellDump{"number", "370.368"}));
    // Column 13 of Depositi is the folder number, 7 on both rows.
    EXPECT_EQ(depositi.at(2, 13), (XlsCellDump{"number", "7.0"}));
    // Ricavi got no rows, so it has only its caption row.
    EXPECT_EQ(sheets[4].rows, 1);
}

} // namespace
} // namespace ledrix
