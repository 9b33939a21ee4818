/*
 * Checks the INI file, which is kept as its exact bytes. Reads follow the Windows profile rules:
 * names ignore case, the first section and first key win, blanks are trimmed, one pair of quotes
 * is removed, and values are cut at 2047 characters. Writes change only the lines they must, so
 * everything else comes back byte for byte. The encoding is chosen from the bytes: a byte-order
 * mark, or valid UTF-8 with non-ASCII letters, means UTF-8, and anything else is Windows-1252.
 * Reads give UTF-8, and writes keep the file's encoding and line ends. The fixture tests cover
 * loading and saving on disk, including failures and unprivileged runs.
 */
#include "platform/IniFile.h"
#include "platform/Errors.h"
#include "support/LeggiFile.h"
#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::leggiFile;

// Each line tests one rule: blanks around key and value, a value wholly in double or single
// quotes, an unmatched quote, and an empty value. Others cover a second key differing only in
// case, a line with no '=', a commented key, a header with inner blanks, an LF-only section, and a
// second section whose name differs only in case.
const char* const kSample = "; written by hand\r\n"
                            "[Ledrix]\r\n"
                            "  RecordAn = XY \r\n"
                            "Mastro=\"  11290 \"\r\n"
                            "Quoted='a'\r\n"
                            "Half=\"a\r\n"
                            "Empty=\r\n"
                            "recordan=second\r\n"
                            "not a key line\r\n"
                            ";Commented=1\r\n"
                            "\r\n"
                            "[ other ]\n"
                            "k=v\n"
                            "[LEDRIX]\r\n"
                            "Extra=ignored\r\n"
                            // Windows-1252: as the profile functions of Windows, accented
                            // capitals match their small letters.
                            "[Societ\xE0]\r\n"
                            "CITT\xC0=Forl\xEC\r\n";

// Lookups ignore case and later duplicates. RECORDAN gives XY from the first line, Extra is unseen
// because only the first Ledrix section is searched, and [ other ] is found as Other. ReadSection
// and ReadSectionValues still list every key line of that first section, including the duplicate
// recordan.
TEST(IniFile, ReadingFollowsTheProfileRules) {
    const IniFile ini(kSample);
    struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Ledrix", "RecordAn", "XY"},
        {"LEDRIX", "RECORDAN", "XY"},
        {"ledrix", "Mastro", "  11290 "},
        {"Ledrix", "Quoted", "a"},
        {"Ledrix", "Half", "\"a"},
        {"Ledrix", "Empty", ""},
        {"Ledrix", "Commented", "<def>"},
        {";Commented", "x", "<def>"},
        {"Ledrix", "not a key line", "<def>"},
        {"Ledrix", "Extra", "<def>"},
        {"Other", "K", "v"},
        {"Missing", "k", "<def>"},
        {"SOCIETÀ", "città", "Forlì"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.value) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_TRUE(ini.ValueExists("ledrix", "empty"));
    EXPECT_FALSE(ini.ValueExists("ledrix", "nothing"));
    EXPECT_EQ(ini.ReadSection("Ledrix"), (std::vector<std::string>{"RecordAn", "Mastro", "Quoted",
                                                                   "Half", "Empty", "recordan"}));
    const auto values = ini.ReadSectionValues("Ledrix");
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[5], (std::pair<std::string, std::string>{"recordan", "second"}));
    // ReadSections gives each header as spelled but trimmed, and includes duplicates.
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<std::string>{"Ledrix", "other", "LEDRIX", "Società"}));
}

// ReadInteger takes decimal or 0x hex and falls back on the default for anything else. ReadBool
// reads an integer, with non-zero meaning true, so 2 is true and yes, not being an integer, gives
// the default. ReadDate takes only dd/mm/yyyy; an empty or different value gives the default.
TEST(IniFile, TypedValues) {
    const IniFile ini("[S]\r\nhex=0x5\r\nbad=abc\r\ntwo=2\r\nyes=yes\r\nzero=0\r\n"
                      "date=05/03/2024\r\nbaddate=2024-03-05\r\nnodate=\r\nneg=-3\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 5);
    EXPECT_EQ(ini.ReadInteger("S", "bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "neg", 7), -3);
    EXPECT_EQ(ini.ReadInteger("S", "none", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "two", false));
    EXPECT_FALSE(ini.ReadBool("S", "yes", false));
    EXPECT_TRUE(ini.ReadBool("S", "yes", true));
    EXPECT_FALSE(ini.ReadBool("S", "zero", true));
    const TDateTime def(0.5);
    EXPECT_EQ(ini.ReadDate("S", "date", def), TDateTime::fromDate(2024, 3, 5));
    EXPECT_EQ(ini.ReadDate("S", "baddate", def), def);
    EXPECT_EQ(ini.ReadDate("S", "nodate", def), def);
    EXPECT_EQ(ini.ReadDate("S", "none", def), def);
}

// The limit counts characters, not bytes. 3000 one-byte letters in the file come out as 2047
// letters of two UTF-8 bytes each, which is 4094 bytes.
TEST(IniFile, LongValuesAreCutAt2047Characters) {
    const std::string longValue(3000, 'x');
    const IniFile ini("[S]\r\nk=" + longValue + "\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), std::string(2047, 'x'));
    // Non-ASCII characters are one byte each in the file: the cut counts characters.
    const IniFile accents("[S]\r\nk=" + std::string(3000, '\xE0') + "\r\n");
    const std::string read = accents.ReadString("S", "k", "");
    EXPECT_EQ(read.size(), 2047u * 2);
}

// A changed line is rewritten as key=value, with the key as it was first spelled and no blanks. A
// new key goes after the section's last non-blank line, every new line ends in CR LF, and a new
// section follows a blank line at the end. WriteInteger writes decimal, WriteBool writes 1, and
// WriteDate writes dd/mm/yyyy. Città is stored in one byte because the sample is Windows-1252.
TEST(IniFile, WritingChangesOnlyWhatItMust) {
    IniFile ini(kSample);
    ini.WriteString("ledrix", "RECORDAN", "RA");      // first occurrence, in place
    ini.WriteString("Ledrix", "Nuovo", "1");          // end of the section, before the blank
    ini.WriteString("other", "k2", "w");              // LF-only section, new line in CR LF
    ini.WriteString("Generale", "Cartella", "Città"); // new section at the end
    ini.WriteInteger("Generale", "Periodo", -1);
    ini.WriteBool("Generale", "Flag", true);
    ini.WriteDate("Generale", "Data", TDateTime(0.002142033283901796));
    EXPECT_EQ(ini.bytes(), "; written by hand\r\n"
                           "[Ledrix]\r\n"
                           "RecordAn=RA\r\n"
                           "Mastro=\"  11290 \"\r\n"
                           "Quoted='a'\r\n"
                           "Half=\"a\r\n"
                           "Empty=\r\n"
                           "recordan=second\r\n"
                           "not a key line\r\n"
                           ";Commented=1\r\n"
                           "Nuovo=1\r\n"
                           "\r\n"
                           "[ other ]\n"
                           "k=v\n"
                           "k2=w\r\n"
                           "[LEDRIX]\r\n"
                           "Extra=ignored\r\n"
                           "[Societ\xE0]\r\n"
                           "CITT\xC0=Forl\xEC\r\n"
                           "\r\n"
                           "[Generale]\r\n"
                           "Cartella=Citt\xE0\r\n"
                           "Periodo=-1\r\n"
                           "Flag=1\r\n"
                           "Data=30/12/1899\r\n");
    // Reading back converts the stored byte to UTF-8 again.
    EXPECT_EQ(ini.ReadString("generale", "cartella", ""), "Città");
}

// A new file gets no blank line before its first section and a blank line before each later one. A
// key added to an earlier section goes after its last key, ahead of that blank line.
TEST(IniFile, NewFileAndLastLineWithoutLineEnd) {
    IniFile fresh;
    fresh.WriteString("A", "k", "1");
    fresh.WriteString("B", "k", "2");
    fresh.WriteString("A", "j", "3");
    EXPECT_EQ(fresh.bytes(), "[A]\r\nk=1\r\nj=3\r\n\r\n[B]\r\nk=2\r\n");

    // A last line without a line end gets CR LF before anything is added after it, whether the
    // addition is a key or a new section.
    IniFile open("[A]\r\nk=1");
    open.WriteString("A", "j", "2");
    EXPECT_EQ(open.bytes(), "[A]\r\nk=1\r\nj=2\r\n");
    IniFile open2("[A]\r\nk=1");
    open2.WriteString("B", "j", "2");
    EXPECT_EQ(open2.bytes(), "[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n");
}

// EraseSection removes every section of that name, ignoring case, so both [L] and [l] go. It
// removes all their lines up to the next header, including comments and blank lines, while the
// blank line that ends the section before stays.
TEST(IniFile, ErasingASectionAndLineBreaksInValues) {
    IniFile ini("[A]\r\nk=1\r\n\r\n[L]\r\nx=1\r\n; note\r\n\r\n[B]\r\nk=2\r\n[l]\r\ny=2\r\n");
    ini.EraseSection("l");
    EXPECT_EQ(ini.bytes(), "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n");
    // Erasing a missing section changes nothing. DeleteKey then removes only the key line, leaving
    // the header and the blank line.
    ini.EraseSection("missing");
    ini.DeleteKey("A", "K");
    EXPECT_EQ(ini.bytes(), "[A]\r\n\r\n[B]\r\nk=2\r\n");
    // A value cannot add lines of its own to the file.
    ini.WriteString("B", "k", "a\r\n[C]\nz=1");
    // Each CR and each LF in a value becomes one blank, so CR LF gives two blanks and no [C]
    // header appears.
    EXPECT_EQ(ini.bytes(), "[A]\r\n\r\n[B]\r\nk=a  [C] z=1\r\n");
    EXPECT_FALSE(ini.SectionExists("C"));
}

// The new file is Windows-1252, so a character it cannot hold becomes '?' and the rest take one
// byte each. Reading back gives UTF-8 with the question marks kept.
TEST(IniFile, UnrepresentableCharactersBecomeQuestionMarks) {
    IniFile ini;
    ini.WriteString("S", "k", "Łódź €");
    EXPECT_EQ(ini.bytes(), "[S]\r\nk=?\xF3"
                           "d? \x80\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "?ód? €");
}

// Notepad's byte-order mark and old Mac line ends: the settings are still there, and the
// file keeps its own form when it is written again.
TEST(IniFile, ByteOrderMarkAndEveryKindOfLineEnd) {
    struct {
        const char* name;
        std::string bytes;
        const char* cartella;
    } cases[] = {
        {"CR LF", "[Generale]\r\nCartella=/srv/x\r\n[File]\r\nA=a.fdb\r\n", "/srv/x"},
        {"BOM", "\xEF\xBB\xBF[Generale]\r\nCartella=/srv/x\r\n[File]\r\nA=a.fdb\r\n", "/srv/x"},
        {"CR only", "[Generale]\rCartella=/srv/x\r[File]\rA=a.fdb\r", "/srv/x"},
        {"LF only", "[Generale]\nCartella=/srv/x\n[File]\nA=a.fdb", "/srv/x"},
        {"mixed", "\xEF\xBB\xBF[Generale]\rCartella=/srv/x\n\r\n[File]\r\rA=a.fdb", "/srv/x"},
        // A BOM file is UTF-8: its letters come through as they are.
        {"BOM UTF-8",
         "\xEF\xBB\xBF[generale]\r\ncartella=/srv/Attivit\xC3\xA0 \xE2\x82\xAC\r\n"
         "[File]\r\nA=a.fdb\r\n",
         "/srv/Attività €"},
        {"Windows-1252", "[Generale]\r\nCartella=/srv/Attivit\xE0 \x80\r\n[File]\r\nA=a.fdb\r\n",
         "/srv/Attività €"},
        // An editor's UTF-8 without the mark: valid UTF-8 with letters beyond ASCII.
        {"UTF-8 without BOM",
         "[Generale]\r\nCartella=/srv/Attivit\xC3\xA0 \xE2\x82\xAC\r\n[File]\r\nA=a.fdb\r\n",
         "/srv/Attività €"},
        // Windows-1252 letters followed by what could continue a UTF-8 sequence stay
        // Windows-1252: "Ã " is not valid UTF-8.
        {"Windows-1252 like UTF-8",
         "[Generale]\r\nCartella=/srv/Contabilit\xC3 \xA0\r\n[File]\r\nA=a.fdb\r\n",
         "/srv/Contabilit\xC3\x83 \xC2\xA0"},
    };
    for (const auto& c : cases) {
        IniFile ini(c.bytes);
        EXPECT_EQ(ini.ReadString("Generale", "Cartella", "<def>"), c.cartella) << c.name;
        EXPECT_EQ(ini.ReadSectionValues("File"),
                  (std::vector<std::pair<std::string, std::string>>{{"A", "a.fdb"}}))
            << c.name;
        EXPECT_EQ(
            ini.ReadSections(),
            (std::vector<std::string>{
                c.bytes.find("[generale]") != std::string::npos ? "generale" : "Generale", "File"}))
            << c.name;
        // Reading never rewrites the file: bytes() returns the input exactly, with its mark and
        // line ends, and the section name keeps the spelling of its header.
        EXPECT_EQ(ini.bytes(), c.bytes) << c.name;
    }

    // The byte-order mark, the CR line end of the edited line and the UTF-8 encoding are all kept,
    // while the appended key ends in CR LF.
    IniFile bom("\xEF\xBB\xBF[S]\rk=1\r");
    bom.WriteString("S", "k", "Città");
    bom.WriteString("S", "j", "2");
    EXPECT_EQ(bom.bytes(), "\xEF\xBB\xBF[S]\rk=Citt\xC3\xA0\rj=2\r\n");

    // UTF-8 without the mark is written back as UTF-8, still without it.
    IniFile senzaMarca("[S]\r\nk=Citt\xC3\xA0\r\n");
    senzaMarca.WriteString("S", "j", "Perché");
    EXPECT_EQ(senzaMarca.bytes(), "[S]\r\nk=Citt\xC3\xA0\r\nj=Perch\xC3\xA9\r\n");
    // Plain ASCII stays Windows-1252: a letter written later is one byte.
    IniFile ascii("[S]\r\nk=1\r\n");
    ascii.WriteString("S", "j", "Perché");
    EXPECT_EQ(ascii.bytes(), "[S]\r\nk=1\r\nj=Perch\xE9\r\n");
}

// The lines of a list section, read and written in one pass, give what reading and writing
// them key by key gives (which takes time growing with the square of their number).
TEST(IniFile, WholeSectionsAsKeyByKey) {
    using Righe = std::vector<std::pair<std::string, std::string>>;
    const Righe casi[] = {
        {},
        {{"00", "D00010"}, {"01", "D00020"}},
        // Names equal ignoring case: one key, at the first one's place, with the last value.
        {{"AB", "1"}, {"x", "2"}, {"ab", "3"}, {"Àb", "4"}, {"àB", "5"}},
        // Quotes, blanks, "=" in names and values, empty names, line breaks.
        {{"q", "'a'"},
         {"q", "a"},
         {" s ", "1"},
         {"s", "2"},
         {"a=b", "c"},
         {"a", "d=e"},
         {"", "vuoto"},
         {"", "ancora"},
         {"r", "riga\r\nspezzata"}},
        // Names that would read as a header or a comment.
        {{"[Altra]", "1"}, {"k", "2"}, {";nota", "3"}},
    };
    // There are three starting files: an empty one, one with the list section between two others
    // and no final line end, and one with a byte-order mark.
    const char* const file[] = {"",
                                "[Generale]\r\nA=1\r\n\r\n[Lista]\r\nvecchia=1\r\n[Dopo]\r\nB=2",
                                "\xEF\xBB\xBF[Lista]\r\nx=1\r\n"};
    // ReplaceSection must give, byte for byte, what EraseSection followed by one WriteString per
    // pair gives, for each list and each starting file. ReadSectionKeyed must equal ReadSection's
    // names, each looked up by ReadString.
    for (const char* testo : file) {
        for (const Righe& righe : casi) {
            IniFile uno(testo), perChiave(testo);
            uno.ReplaceSection("Lista", righe);
            perChiave.EraseSection("Lista");
            for (const auto& [k, v] : righe)
                perChiave.WriteString("Lista", k, v);
            EXPECT_EQ(uno.bytes(), perChiave.bytes()) << testo << " / " << righe.size();

            Righe letto;
            for (const std::string& k : perChiave.ReadSection("Lista"))
                letto.emplace_back(k, perChiave.ReadString("Lista", k, ""));
            EXPECT_EQ(perChiave.ReadSectionKeyed("Lista"), letto) << testo;
        }
    }
    // Reading by key gives the first line of a name.
    const IniFile doppi("[L]\r\nA=1\r\nb=2\r\na=3\r\n");
    // The last a keeps its own spelling but takes the value of the first line matching it, A=1.
    EXPECT_EQ(doppi.ReadSectionKeyed("L"), (Righe{{"A", "1"}, {"b", "2"}, {"a", "1"}}));
}

// ValueCut reports a raw value longer than 2047 characters. 2048 is cut and 2047 is not, and 2047
// inside quotes is not cut either because the quotes do not count. A missing key is not cut.
// SectionCount counts headers ignoring case, so [G] and [g] make 2.
TEST(IniFile, CutValuesAndSectionCount) {
    const IniFile ini("[G]\r\nlungo=" + std::string(2048, 'x') +
                      "\r\ngiusto=" + std::string(2047, 'x') + "\r\nvirgolette=\"" +
                      std::string(2047, 'x') + "\"\r\n[g]\r\n[Altra]\r\n");
    EXPECT_TRUE(ini.ValueCut("G", "lungo"));
    EXPECT_FALSE(ini.ValueCut("G", "giusto"));
    EXPECT_FALSE(ini.ValueCut("G", "virgolette"));
    EXPECT_FALSE(ini.ValueCut("G", "manca"));
    EXPECT_EQ(ini.SectionCount("G"), 2u);
    EXPECT_EQ(ini.SectionCount("Altra"), 1u);
    EXPECT_EQ(ini.SectionCount("Manca"), 0u);
}

// Writing the value a line already gives under the profile rules leaves the line as it is, blanks
// and quotes included. WriteInteger with 1 matches n=1. A different value rewrites the line
// plainly, keeping the stored spelling Key.
TEST(IniFile, WritingTheValueALineAlreadyHoldsKeepsTheLine) {
    IniFile ini("[S]\r\n  Key = value \r\nq=\"x\"\r\nn=1\r\n");
    ini.WriteString("s", "KEY", "value");
    ini.WriteString("S", "q", "x");
    ini.WriteInteger("S", "n", 1);
    EXPECT_EQ(ini.bytes(), "[S]\r\n  Key = value \r\nq=\"x\"\r\nn=1\r\n");
    ini.WriteString("S", "key", "other");
    EXPECT_EQ(ini.bytes(), "[S]\r\nKey=other\r\nq=\"x\"\r\nn=1\r\n");
}

class IniFileOnDisk : public ::testing::Test {
protected:
    // Each test gets its own folder, named by process id and test name, and removes it first in
    // case an earlier run left it behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ledrix-ini-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Owner permissions are given back before removal because one test leaves the folder
    // read-only. Errors go to ec, so cleanup does not throw on them.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// A missing file loads as empty through both load and loadForUpdate. After two saves the folder
// holds only config.ini, so no temporary file is left.
TEST_F(IniFileOnDisk, SaveReplacesTheFileAndLeavesNoTemporary) {
    const fs::path file = dir_ / "config.ini";
    EXPECT_EQ(IniFile::load(file).bytes(), "");
    EXPECT_EQ(IniFile::loadForUpdate(file).bytes(), "");
    IniFile ini;
    ini.WriteString("S", "k", "v");
    ini.save(file);
    EXPECT_EQ(leggiFile(file), "[S]\r\nk=v\r\n");
    IniFile again = IniFile::load(file);
    again.WriteString("S", "k", "w");
    again.save(file);
    EXPECT_EQ(leggiFile(file), "[S]\r\nk=w\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IniFileOnDisk, FailedSaveNamesTheFileAndChangesNothing) {
    // A folder that is a file cannot hold config.ini, whoever runs the test.
    const fs::path notAFolder = dir_ / "plain";
    { std::ofstream(notAFolder) << "x"; }
    IniFile ini;
    ini.WriteString("S", "k", "v");
    try {
        ini.save(notAFolder / "config.ini");
        FAIL() << "saved";
    } catch (const EFileError& e) {
        // The message names the full path and tells the user what to check before saving again.
        EXPECT_EQ(std::string(e.what()), "Impossibile scrivere in " +
                                             (notAFolder / "config.ini").string() +
                                             ": controllare che il file e la sua cartella non "
                                             "siano protetti e che il disco non sia pieno, poi "
                                             "salvare di nuovo");
    }
    // The plain file standing where the folder should be keeps its byte.
    EXPECT_EQ(leggiFile(notAFolder), "x");
}

#ifndef _WIN32
// POSIX folder permissions; on Windows a read-only folder does not stop writes.
// The save runs as an unprivileged user, for whom the folder's permissions hold.
TEST_F(IniFileOnDisk, ReadOnlyFolderKeepsTheOldFile) {
    const fs::path file = dir_ / "config.ini";
    { std::ofstream(file, std::ios::binary) << "[S]\r\nk=old\r\n"; }
    // Everyone can read and search the folder but no one can write to it, so the old file stays
    // readable while nothing can be created beside it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    IniFile ini = IniFile::load(file);
    ini.WriteString("S", "k", "new");
    // The lambda returns 0 only when the save throws EFileError, and 1 if the save went through.
    const int esito = test::senzaPrivilegi([&] {
        try {
            ini.save(file);
            return 1;
        } catch (const EFileError&) {
            return 0;
        }
    });
    EXPECT_EQ(esito, 0) << "1: saved";
    // The old bytes are kept and no temporary file is left in the folder.
    EXPECT_EQ(leggiFile(file), "[S]\r\nk=old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}
#endif

// Permission bits and an unprivileged user: POSIX; Windows applies the folder's access rules.
#ifndef _WIN32
TEST_F(IniFileOnDisk, AFileThatCannotBeReadIsAnErrorNotAnEmptyFile) {
    const fs::path file = dir_ / "config.ini";
    { std::ofstream(file, std::ios::binary) << "[Generale]\r\nCartellaSalvataggio=/srv\r\n"; }
    // The file is readable only by its owner while the folder is opened to all. The unprivileged
    // run therefore reaches the file but cannot read it, and the load must throw instead of giving
    // an empty file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(test::senzaPrivilegi([&] {
                  try {
                      IniFile::load(file);
                  } catch (const EFileError& e) {
                      return std::string(e.what()) ==
                                     "Impossibile leggere " + file.string() + ": permesso negato"
                                 ? 0
                                 : 2;
                  }
                  return 1;
              }),
              0);
    // A missing file is a different case and loads empty; a folder gets its own message.
    EXPECT_EQ(IniFile::load(dir_ / "manca.ini").bytes(), "");
    try {
        IniFile::load(dir_);
        ADD_FAILURE() << "a folder read as a file";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossibile leggere " + dir_.string() + ": è una cartella, non un file");
    }
}
#endif

// The current folder is changed so that a relative path can be saved, and the message must show
// the absolute path built from it.
TEST_F(IniFileOnDisk, RelativePathIsReportedInFull) {
    const fs::path old = fs::current_path();
    fs::current_path(dir_);
    { std::ofstream("plain") << "x"; }
    try {
        IniFile().save("plain/config.ini");
        ADD_FAILURE() << "saved";
    } catch (const EFileError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(
            "Impossibile scrivere in " + (dir_ / "plain" / "config.ini").string() + ": "))
            << e.what();
    }
    // Restored after the check; neither ADD_FAILURE nor EXPECT_TRUE returns early, so this line is
    // reached either way.
    fs::current_path(old);
}

#ifndef _WIN32
// POSIX only: symbolic links need a privilege on Windows.
TEST_F(IniFileOnDisk, SaveThroughALinkReplacesItsTarget) {
    fs::create_directories(dir_ / "real");
    const fs::path target = dir_ / "real" / "config.ini";
    { std::ofstream(target, std::ios::binary) << "[S]\r\nk=old\r\n"; }
    const fs::path link = dir_ / "config.ini";
    fs::create_symlink(target, link);
    IniFile ini = IniFile::load(link);
    ini.WriteString("S", "k", "new");
    // The save writes through the link to its target, and the link itself remains a link.
    ini.save(link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(leggiFile(target), "[S]\r\nk=new\r\n");
}
#endif

#ifndef _WIN32
// POSIX mode bits; Windows keeps a file's ACL through the replacement by itself.
TEST_F(IniFileOnDisk, SaveKeepsThePermissionsOfTheFile) {
    const fs::path file = dir_ / "config.ini";
    { std::ofstream(file) << "[S]\r\n"; }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // After the save, the file's mode must still be owner read and write plus group read.
    IniFile::load(file).save(file);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

} // namespace
} // namespace ledrix
