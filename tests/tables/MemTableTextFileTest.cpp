/*
 * Checks SaveToTextFile and SaveToText on TMemTable. The output is a header line of the defined
 * field names, RecId left out, then one line per row in the table's current order. Values are
 * separated by TAB, lines end with CR LF, nulls are empty, and each character is written as one
 * byte, with '?' for a character that has none. An existing file is replaced in full, and a path
 * that cannot be opened throws EFileError. The fixture gives each test its own temporary directory
 * and removes it afterwards.
 */
#include "tables/MemTable.h"

#include "platform/Errors.h"
#include "support/LeggiFile.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace ledrix;
namespace fs = std::filesystem;
using ledrix::test::leggiFile;

namespace {

class MemTableTextFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name make the directory unique per test and per run, so
        // tests never share files.
        dir_ = fs::temp_directory_path() /
               ("ledrix-list-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an interrupted earlier run left under the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

} // namespace

TEST_F(MemTableTextFile, ConflictListOfTwoRowsGivesThreeLines) {
    TMemTable t(tableDxMemDataCodFisc());
    t.Append();
    t.FieldByName("CODICE_CLIENTE").setInteger(12);
    t.FieldByName("NUMERO_CARTELLA").setInteger(1);
    t.FieldByName("AUTOID").setInteger(345);
    t.FieldByName("TIPO").setInteger(1);
    t.FieldByName("NUMERO").setString("0007");
    t.FieldByName("DATA").setDateTime(TDateTime::fromDate(2024, 3, 5));
    t.FieldByName("IMPORTO").setCurrency(Currency::fromRaw(12345000));
    t.FieldByName("COGNOME").setString("Niccolò");
    t.FieldByName("NOME").setString("Anna");
    t.FieldByName("CF_AN").setString("RSSMRA80A01H501U");
    t.FieldByName("CODCLI").setInteger(0);
    t.FieldByName("CITTA").setString("Forlì");
    t.FieldByName("PRVINCIA").setString("FC");
    t.Post();
    t.Append();
    t.FieldByName("CODICE_CLIENTE").setInteger(13);
    t.FieldByName("IMPORTO").setCurrency(Currency::fromRaw(-5));
    t.Post();

    const fs::path file = dir_ / "lista.txt";
    {
        std::ofstream old(file, std::ios::binary);
        // Longer than the new content, so any leftover tail would show in the comparison: the file
        // must be truncated, not overwritten in place.
        old << "a much longer previous content that must disappear entirely\r\n";
    }
    t.SaveToTextFile(file);
    // Amounts are written with two decimals: raw 12345000 gives 1234,50, and raw -5, below a cent,
    // rounds to 0,00 without a sign. Each accented letter is one byte, and the second row's 18
    // mostly null fields give 17 TABs with nothing between them.
    const std::string expected =
        "CODICE_CLIENTE\tNUMERO_CARTELLA\tAUTOID\tTIPO\tNUMERO\tDATA\tIMPORTO\tCOGNOME\tNOME\t"
        "CF\tCF_AN\tCODCLI\tCOG_AN\tNOM_AN\tCITTA\tINDIRIZZO\tCAP\tPRVINCIA\r\n"
        "12\t1\t345\t1\t0007\t05/03/2024\t1234,50\tNiccol\xF2\tAnna\t\tRSSMRA80A01H501U\t0\t\t\t"
        "Forl\xEC\t\t\tFC\r\n"
        "13\t\t\t\t\t\t0,00\t\t\t\t\t\t\t\t\t\t\t\r\n";
    EXPECT_EQ(leggiFile(file), expected);
}

TEST_F(MemTableTextFile, IncompleteCustomersHeaderAndDateTimes) {
    TMemTable t(tableDxMemDataAnagrMancanti());
    // An empty table still writes its header line.
    t.SaveToTextFile(dir_ / "vuota.txt");
    EXPECT_EQ(leggiFile(dir_ / "vuota.txt"),
              "Cognome\tNome\tcf\tindirizzo\tcap\tcitta\tprovincia\r\n");

    // A DateTime with a time of day is written with seconds; one holding only a date is written as
    // the date alone.
    TMemTable d("d", {{"quando", FieldType::DateTime, 0}, {"euro", FieldType::Text, 5}});
    d.Append();
    d.FieldByName("quando").setDateTime(TDateTime::fromDateTime(2024, 12, 31, 23, 5, 9));
    // Four characters in a width of 5: the first, the space and the quote each fit in one byte,
    // and the last becomes '?'.
    d.FieldByName("euro").setString("€ ’✓");
    d.Post();
    d.Append();
    d.FieldByName("quando").setDateTime(TDateTime::fromDate(2024, 1, 2));
    d.Post();
    d.SaveToTextFile(dir_ / "d.txt");
    EXPECT_EQ(leggiFile(dir_ / "d.txt"),
              "quando\teuro\r\n31/12/2024 23:05:09\t\x80 \x92?\r\n02/01/2024\t\r\n");
}

TEST_F(MemTableTextFile, FollowsTheCurrentOrder) {
    TMemTable t(tableDxMemDataRicavi());
    for (int day : {3, 1, 2}) {
        t.Append();
        t.FieldByName("Data").setDateTime(TDateTime::fromDate(2024, 3, day));
        t.FieldByName("numGiorno").setInteger(day);
        t.Post();
    }
    // The file follows the descending order on Data, days 3, 2, 1, not the order of adding.
    t.SetSortDirection(SortDirection::Descending);
    t.SaveToTextFile(dir_ / "r.txt");
    EXPECT_EQ(leggiFile(dir_ / "r.txt"),
              "Esercizio\tDescrizione\tData\tTotIncassi\tnumGiorno\tTotImponibile\r\n"
              "\t\t03/03/2024\t\t3\t\r\n\t\t02/03/2024\t\t2\t\r\n\t\t01/03/2024\t\t1\t\r\n");
}

TEST_F(MemTableTextFile, UnwritablePathIsAnError) {
    TMemTable t(tableDxMemDataAnagrMancanti());
    // The parent directory manca does not exist, so opening fails with EFileError.
    EXPECT_THROW(t.SaveToTextFile(dir_ / "manca" / "x.txt"), EFileError);
}

// A TAB or a line break inside a name would split its row or start a new one: every value
// stays on its own row and column, as the export files keep their lines.
TEST_F(MemTableTextFile, TabsAndLineBreaksInValuesBecomeBlanks) {
    TMemTable t(tableDxMemDataAnagrMancanti());
    t.Append();
    t.FieldByName("Cognome").setString("De\tRossi");
    t.FieldByName("Nome").setString("Anna\r\nMaria");
    t.FieldByName("indirizzo").setString("Via Roma 1\nscala B");
    t.FieldByName("citta").setString("Forlì\x7F");
    t.Post();
    t.SaveToTextFile(dir_ / "a.txt");
    // A TAB, a CR, an LF or the DEL character each becomes one blank, so CR LF inside a value
    // becomes two blanks.
    EXPECT_EQ(leggiFile(dir_ / "a.txt"),
              "Cognome\tNome\tcf\tindirizzo\tcap\tcitta\tprovincia\r\n"
              "De Rossi\tAnna  Maria\t\tVia Roma 1 scala B\t\tForl\xEC \t\r\n");
    // SaveToText returns the same bytes the file gets.
    EXPECT_EQ(t.SaveToText(), leggiFile(dir_ / "a.txt"));
}
