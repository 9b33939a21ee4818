/*
 * Checks TConfigurazione, the settings that are loaded from and saved to config.ini. The tests
 * cover the defaults when the file is missing, how values are trimmed, unquoted and parsed, and
 * how the export folder comes from the save folder, the subfolder flag and a folder picked for the
 * run. They also check how saving merges with the file on disk. Each test gets its own temporary
 * folder and writes raw CRLF bytes through write, then reads them back with read. A save must keep
 * the keys and sections it does not own, read the file again first, and leave memory as it was set
 * when the write fails.
 */
#include "config/TConfigurazione.h"

#include "platform/DateCodes.h"
#include "platform/Errors.h"

#include "support/LeggiFile.h"
#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ledrix {
namespace {

namespace fs = std::filesystem;

// The separator the class puts after folders; on builds other than Windows it is "/".
const std::string kSep = TConfigurazione::separatore();

class TConfigurazioneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and separate tests out of each
        // other's files. remove_all clears anything left from a previous run before the folder is
        // created again.
        dir_ = fs::temp_directory_path() /
               ("ledrix-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ini_ = dir_ / "config.ini";
    }
    void TearDown() override {
        std::error_code ec;
        // Adds the owner's permissions back before removing, so a folder made read-only or
        // unreadable can still be deleted. Errors go to ec, so TearDown never throws.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // Binary mode keeps the CRLF endings and the single-byte characters exactly as given.
    void write(const std::string& bytes) { std::ofstream(ini_, std::ios::binary) << bytes; }
    std::string read() const { return test::leggiFile(ini_); }
    // The export folder with today's dated subfolder; the date is read around the
    // construction so that a run across midnight still passes.
    static bool isDatedFolder(const std::string& folder, const std::string& base,
                              const std::string& before, const std::string& after) {
        // Accepts the dated subfolder for either date. For example, base /srv/A with dates D1 and
        // D2 matches "/srv/A/D1/" or "/srv/A/D2/", each with a trailing separator.
        return folder == base + kSep + before + kSep || folder == base + kSep + after + kSep;
    }
    // The dated subfolder is named with what DataGGMMAA gives for today.
    static std::string today() { return DataGGMMAA(TDateTime::today()); }

    fs::path dir_;
    fs::path ini_;
};

TEST_F(TConfigurazioneTest, NoFileGivesEveryDefault) {
    const std::string before = today();
    const TConfigurazione c(ini_);
    const std::string after = today();

    // Each pair holds a reference to the loaded field, so the loop compares the real values and
    // copies nothing.
    const std::pair<const std::string&, const char*> texts[] = {
        {c.FRecordAn, "RA"},
        {c.FMastro, "11290"},
        {c.FPDCRicavi, "0100201007"},
        {c.FPDCFatture, "0100201007"},
        {c.FPDCBollo, "0500502003"},
        {c.FPDCDeposito, "0400601004"},
        {c.FPDCIncassoDeposito, "0100201017"},
        {c.FFiliale, "01"},
        {c.FFilialeEnte, "52"},
        {c.FFilialePartita, ""},
        {c.FFilialePartitaEnte, "52"},
        {c.FTipoRecordFattura, "COG"},
        {c.FTipoRecordIVA, "IVA"},
        {c.FTipoMovimentoFattura, "FT"},
        {c.FTipoMovimentoIncassi, "INC"},
        {c.FTipoMovimentoNotaDiCredito, "NC"},
        {c.FTipoMovimentoRicavi, "RIC"},
        {c.FTipoMovimentoIncassoDeposito, "INC"},
        {c.FTipoMovimentoRicevutaDeposito, "INC"},
        {c.FTipoMovimentoRestituzioneDeposito, "INC"},
        {c.FCCoin, "CA112905"},
        {c.FCCoinPA, "CA299002"},
        {c.FCCoinFat, "CA112004"},
        {c.FCCoinFatBollo, "CA596"},
        {c.FCCoinFatErario, "CA112004"},
        {c.FCCoinDep, "CA217010"},
        {c.FCCoinRicTot, "CA112004"},
        {c.FCCoinRicDet, "CG400"},
        {c.FSocietaAnagr, "R0"},
        {c.FPreCod, "OP"},
        {c.FCFStandard, "PLCTRN90A01F205A"},
        {c.FRecordconti, "RC"},
        {c.FSocietaConti, "R0"},
        {c.FPianoConti, "CF"},
        {c.FClasseConto, "CLI"},
        {c.FPadre, "112905"},
        {c.FCCoge, "CG112905"},
        {c.FCCosto, "CCP999"},
        {c.FModPag, "RMD"},
        {c.FCondPag, "001"},
        {c.FSocietaPA, "RC"},
        {c.FPianoContiPA, "CG"},
        {c.FProtocolloPA, "AP"},
        {c.FCodProcPA, "ODON"},
        {c.FCCogePA, "CG299002"},
        {c.FCCostoPA, "CCP999"},
        {c.FSocietaFatt, "RC"},
        {c.FPianoContiFatt, "CG"},
        {c.FProtocolloFatt, "FO"},
        {c.FProtocolloNCred, "FV"},
        {c.FCodProcFatt, "ODON"},
        {c.FSiglaIva, "IES10"},
        {c.FSiglaIvaBollo, "IFC"},
        {c.FCCogeFat, "CG112004"},
        {c.FCCostoFat, "CCP999"},
        {c.FCCogeFatBollo, "CG596"},
        {c.FCCostoFatBollo, "CC550"},
        {c.FCCogeFatErario, "CG112004"},
        {c.FCCostoFatErario, "CCP999"},
        {c.FSocietaDep, "RC"},
        {c.FPianoContiDep, "CG"},
        {c.FProtocolloDeposito, "RD"},
        {c.FProtocolloRestDeposito, "RE"},
        {c.FCodProcDep, "MEDI"},
        {c.FCCogeDep, "CG217010"},
        {c.FCCostoDep, "CCP999"},
        {c.FSocietaPag, "RC"},
        {c.FPianoContiPag, "CG"},
        {c.FProtocolloPag, "RO"},
        {c.FCodProcPag, "ODON"},
        {c.FCodProcRic, "ODRI"},
        {c.FCCogeRicTot, "CG112004"},
        {c.FCCostoRicTot, "CCP999"},
        {c.FCCogeRicDet, "CG400"},
        {c.FCCostoRicDet, "CCCD1S120"},
        {c.FCRicaviTerzi, "RUGR900"},
        {c.FSocietaRic, "RC"},
        {c.FPianoContiRic, "CG"},
        {c.FProtocolloRic, "RO"},
        {c.SuffissoSalvataggio(), "RA"},
    };
    for (const auto& [field, def] : texts)
        EXPECT_EQ(field, def);
    EXPECT_FALSE(c.FRicavisuFatture);
    // The default activation date is compared as the exact double that the class stores, with no
    // date conversion.
    EXPECT_EQ(c.FDataAttivazione.value(), 0.002142033283901796);
    EXPECT_EQ(c.FPeriodoSalvataggio, 0);
    EXPECT_TRUE(c.CreaSottocartelle());
    // The subfolder flag is on by default, so the export folder is the default save folder plus
    // today's dated subfolder.
    EXPECT_EQ(c.CartellaSalvataggio(), TConfigurazione::defaultCartellaSalvataggio());
    EXPECT_TRUE(isDatedFolder(c.CartellaEsportazione(), c.CartellaSalvataggio(), before, after))
        << c.CartellaEsportazione();
    EXPECT_TRUE(c.PagamentoCantorel.empty());
    EXPECT_TRUE(c.AssociazionePagamenti.empty());
    EXPECT_TRUE(c.AssociazioneEnti.empty());
    // Loading only reads the file: a missing file stays missing until a save.
    EXPECT_FALSE(fs::exists(ini_)) << "loading must not create the file";
}

TEST_F(TConfigurazioneTest, DefaultSaveFolderIsInTheHomeFolder) {
#ifdef _WIN32
    EXPECT_EQ(TConfigurazione::defaultCartellaSalvataggio(), "C:\\Esportazione Ledrix");
#else
    // Elsewhere the default is "Esportazione Ledrix" under HOME, normalised, so this test needs
    // HOME to be set.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(TConfigurazione::defaultCartellaSalvataggio(),
              (fs::path(home) / "Esportazione Ledrix").lexically_normal().string());
    EXPECT_EQ(kSep, "/");
#endif
}

TEST_F(TConfigurazioneTest, FileBesideTheExecutable) {
#ifndef _WIN32
    // On Linux the default ini sits beside the running executable, which is found through
    // /proc/self/exe.
    EXPECT_EQ(TConfigurazione::defaultIniPath(),
              fs::read_symlink("/proc/self/exe").parent_path() / "config.ini");
#endif
    // A path that is passed in is kept exactly as given.
    EXPECT_EQ(TConfigurazione(ini_).iniPath(), ini_);
}

TEST_F(TConfigurazioneTest, ValuesOfTheFile) {
    // Shows the parsing rules. Spaces around a value are trimmed, surrounding quotes are dropped
    // and an empty value stays empty. Any nonzero number counts as true. Dates are day/month/year
    // under the key with a space. 0x5 is read as 5.
    write("[Ledrix]\r\n"
          "RecordAn = XY \r\n"
          "FilialePartita=\"07\"\r\n"
          "Mastro=\r\n"
          "RicavisuFatture=2\r\n"
          "Data Attivazione=01/04/2024\r\n"
          "[Generale]\r\n"
          "CartellaSalvataggio=/srv/export\r\n"
          "SuffissoSalvataggio=\r\n"
          "PeriodoSalvataggio=0x5\r\n"
          "CreaSottocartelle=0\r\n");
    const TConfigurazione c(ini_);
    EXPECT_EQ(c.FRecordAn, "XY");
    EXPECT_EQ(c.FFilialePartita, "07");
    EXPECT_EQ(c.FMastro, "") << "an empty value is not the default";
    EXPECT_TRUE(c.FRicavisuFatture);
    EXPECT_EQ(c.FDataAttivazione, TDateTime::fromDate(2024, 4, 1));
    EXPECT_EQ(c.SuffissoSalvataggio(), "");
    EXPECT_EQ(c.FPeriodoSalvataggio, 5);
    EXPECT_FALSE(c.CreaSottocartelle());
    // With CreaSottocartelle=0 the export folder is the save folder plus one separator.
    EXPECT_EQ(c.CartellaEsportazione(), "/srv/export" + kSep);
}

// Unreadable values fall back: periodo to 0, RicavisuFatture to false, CreaSottocartelle to true
// and the date to the default double. The date falls back for a year-first form, an empty value
// and 31 February. Numbers that parse are kept even outside 0 to 6, such as -1 and 7. Hex forms
// are read in either case, so 0X1 is true and 0x0 is false.
TEST_F(TConfigurazioneTest, UnreadableNumbersGiveTheDefaults) {
    struct {
        const char* periodo;
        const char* ricavi;
        const char* sottocartelle;
        const char* data;
        std::int32_t expectedPeriodo;
        bool expectedRicavi;
        bool expectedSottocartelle;
        double expectedData;
    } cases[] = {
        {"abc", "yes", "yes", "2024-04-01", 0, false, true, 0.002142033283901796},
        {"-1", "0", "2", "", -1, false, true, 0.002142033283901796},
        {"7", "0X1", "0x0", "31/02/2024", 7, true, false, 0.002142033283901796},
    };
    for (const auto& t : cases) {
        // The same file is rewritten for each case, and a new TConfigurazione is built from it
        // each time.
        write(std::string("[Generale]\r\nPeriodoSalvataggio=") + t.periodo +
              "\r\nCreaSottocartelle=" + t.sottocartelle + "\r\n[Ledrix]\r\nRicavisuFatture=" +
              t.ricavi + "\r\nData Attivazione=" + t.data + "\r\n");
        const TConfigurazione c(ini_);
        EXPECT_EQ(c.FPeriodoSalvataggio, t.expectedPeriodo) << t.periodo;
        EXPECT_EQ(c.FRicavisuFatture, t.expectedRicavi) << t.ricavi;
        EXPECT_EQ(c.CreaSottocartelle(), t.expectedSottocartelle) << t.sottocartelle;
        EXPECT_EQ(c.FDataAttivazione.value(), t.expectedData) << t.data;
    }
}

// An empty save folder gives an empty export folder when subfolders are off. When they are on, it
// gives only the dated subfolder between separators.
TEST_F(TConfigurazioneTest, EmptySaveFolder) {
    write("[Generale]\r\nCartellaSalvataggio=\r\nCreaSottocartelle=0\r\n");
    EXPECT_EQ(TConfigurazione(ini_).CartellaEsportazione(), "");

    write("[Generale]\r\nCartellaSalvataggio=\r\nCreaSottocartelle=1\r\n");
    const std::string before = today();
    const TConfigurazione c(ini_);
    const std::string after = today();
    EXPECT_TRUE(isDatedFolder(c.CartellaEsportazione(), "", before, after))
        << c.CartellaEsportazione();
}

// A relative save folder belongs to config.ini's folder, whatever folder the program was
// started in (a scheduled job starts in the home folder); config.ini keeps it as written.
TEST_F(TConfigurazioneTest, RelativeSaveFolderIsBesideConfigIni) {
    // The working directory moves to the temporary root before loading, so a path resolved against
    // it would point elsewhere than dir_.
    write("[Generale]\r\nCartellaSalvataggio=esportazioni/studio\r\nCreaSottocartelle=0\r\n");
    const fs::path prima = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    const TConfigurazione c(ini_);
    // Restored right after construction, so the tests that follow start from the old working
    // directory.
    fs::current_path(prima);
    const std::string atteso = (dir_ / "esportazioni" / "studio").string() + kSep;
    EXPECT_EQ(c.CartellaEsportazione(), atteso);
    // CartellaSalvataggio keeps the relative text as written, which is what a save writes back.
    EXPECT_EQ(c.CartellaSalvataggio(), "esportazioni/studio");
    // A parent step and a trailing slash are normalised: "../fuori/" taken from dir_ becomes a
    // sibling of dir_ with exactly one separator.
    write("[Generale]\r\nCartellaSalvataggio=../fuori/\r\nCreaSottocartelle=0\r\n");
    EXPECT_EQ(TConfigurazione(ini_).CartellaEsportazione(),
              (dir_.parent_path() / "fuori").string() + kSep);
}

TEST_F(TConfigurazioneTest, ExportFolderFollowsItsProperties) {
    write("[Generale]\r\nCartellaSalvataggio=/srv/a\r\nCreaSottocartelle=0\r\n");
    TConfigurazione c(ini_);
    EXPECT_EQ(c.CartellaEsportazione(), "/srv/a" + kSep);

    // A folder picked for the run stays while the save folder is written unchanged.
    c.setCartellaEsportazione("/tmp/picked");
    // The setter adds the separator to the picked folder.
    EXPECT_EQ(c.CartellaEsportazione(), "/tmp/picked" + kSep);
    // Setting the same save folder text, and the subfolder flag it already has, leaves the picked
    // folder in place.
    c.setCartellaSalvataggio("/srv/a");
    c.setCreaSottocartelle(false);
    EXPECT_EQ(c.CartellaEsportazione(), "/tmp/picked" + kSep);
    // Writing the current export folder again changes nothing; a trailing separator doubles.
    c.setCartellaEsportazione(c.CartellaEsportazione());
    EXPECT_EQ(c.CartellaEsportazione(), "/tmp/picked" + kSep);
    // Any other value gets a separator appended without a check, so a trailing separator doubles.
    // Only the exact current export folder is taken unchanged.
    c.setCartellaEsportazione("/tmp/x" + kSep);
    EXPECT_EQ(c.CartellaEsportazione(), "/tmp/x" + kSep + kSep);

    // A different save folder, or letter case, replaces it.
    c.setCartellaSalvataggio("/srv/A");
    // The comparison is case-sensitive: /srv/A differs from /srv/a, so the picked folder gives way
    // to /srv/A.
    EXPECT_EQ(c.CartellaEsportazione(), "/srv/A" + kSep);
    c.setCartellaEsportazione("/tmp/picked");
    const std::string before = today();
    // Changing the flag, unlike setting the value it already has, also drops the picked folder and
    // rebuilds from the save folder.
    c.setCreaSottocartelle(true);
    const std::string after = today();
    EXPECT_TRUE(isDatedFolder(c.CartellaEsportazione(), "/srv/A", before, after));
    c.setCreaSottocartelle(false);
    EXPECT_EQ(c.CartellaEsportazione(), "/srv/A" + kSep);
}

// Section names match in any case, as [associazione enti] shows. Comment lines are skipped and
// names and values are trimmed and unquoted. Every later '=' stays in the value.
TEST_F(TConfigurazioneTest, ListsLoadInFileOrder) {
    write("[Associazione Pagamenti]\r\n"
          "00 = D00010\r\n"
          "; comment\r\n"
          "01=D00020=x\r\n"
          "00=ignored duplicate\r\n"
          "[Pagamenti Cantorel]\r\n"
          "D00010=\"Rimessa diretta\"\r\n"
          "[associazione enti]\r\n"
          "01234567890=E001\r\n");
    const TConfigurazione c(ini_);
    EXPECT_EQ(c.AssociazionePagamenti.lines(),
              (std::vector<std::string>{"00=D00010", "01=D00020=x", "00=D00010"}));
    std::string v;
    EXPECT_TRUE(c.AssociazionePagamenti.find("00", v));
    EXPECT_EQ(v, "D00010");
    EXPECT_EQ(c.PagamentoCantorel.values("d00010"), "Rimessa diretta");
    EXPECT_EQ(c.AssociazioneEnti.lines(), (std::vector<std::string>{"01234567890=E001"}));
}

// The whole file that the first save writes from nothing.
std::string firstSaveFile(const std::string& cartella) {
    return "[Ledrix]\r\n"
           "RecordAn=RA\r\n"
           "Mastro=11290\r\n"
           "FPDCRicavi=0100201007\r\n"
           "PDCFatture=0100201007\r\n"
           "PDCBollo=0500502003\r\n"
           "PDCDeposito=0400601004\r\n"
           "PDCIncassoDeposito=0100201017\r\n"
           "RicavisuFatture=0\r\n"
           "Filiale=01\r\n"
           "FilialeEnte=52\r\n"
           "FilialePartita=\r\n"
           "FilialePartitaEnte=52\r\n"
           "Data Attivazione=30/12/1899\r\n"
           "TipoRecordFattura=COG\r\n"
           "TipoRecordIVA=IVA\r\n"
           "TipoMovimentoFattura=FT\r\n"
           "TipoMovimentoIncassi=INC\r\n"
           "TipoMovimentoNotaDiCredito=NC\r\n"
           "TipoMovimentoRicavi=RIC\r\n"
           "TipoMovimentoIncassoDeposito=INC\r\n"
           "TipoMovimentoRicevutaDeposito=INC\r\n"
           "TipoMovimentoRestituzioneDeposito=INC\r\n"
           "CCoin=CA112905\r\n"
           "CCoinPA=CA299002\r\n"
           "CCoinFat=CA112004\r\n"
           "CCoinFatBollo=CA596\r\n"
           "CCoinFatErario=CA112004\r\n"
           "CCoinDep=CA217010\r\n"
           "CCoinRicTot=CA112004\r\n"
           "CCoinRicDet=CG400\r\n"
           "\r\n"
           "[Anagrafica]\r\n"
           "SocietaAnagr=R0\r\n"
           "PreCod=OP\r\n"
           "CFStandard=PLCTRN90A01F205A\r\n"
           "\r\n"
           "[Conti]\r\n"
           "Recordconti=RC\r\n"
           "SocietaConti=R0\r\n"
           "PianoConti=CF\r\n"
           "ClasseConto=CLI\r\n"
           "Padre=112905\r\n"
           "CCoge=CG112905\r\n"
           "CCosto=CCP999\r\n"
           "ModPag=RMD\r\n"
           "CondPag=001\r\n"
           "\r\n"
           "[Partite Aperte]\r\n"
           "SocietaPA=RC\r\n"
           "PianoContiPA=CG\r\n"
           "ProtocolloPA=AP\r\n"
           "CodProcPA=ODON\r\n"
           "CCogePA=CG299002\r\n"
           "CCostoPA=CCP999\r\n"
           "\r\n"
           "[Fatture]\r\n"
           "SocietaFatt=RC\r\n"
           "PianoContiFatt=CG\r\n"
           "ProtocolloFatt=FO\r\n"
           "ProtocolloNCred=FV\r\n"
           "CodProcFatt=ODON\r\n"
           "SiglaIva=IES10\r\n"
           "SiglaIvaBollo=IFC\r\n"
           "CCogeFat=CG112004\r\n"
           "CCostoFat=CCP999\r\n"
           "CCogeFatBollo=CG596\r\n"
           "CCostoFatBollo=CC550\r\n"
           "CCogeFatErario=CG112004\r\n"
           "CCostoFatErario=CCP999\r\n"
           "\r\n"
           "[Depositi]\r\n"
           "SocietaDep=RC\r\n"
           "PianoContiDep=CG\r\n"
           "ProtocolloDeposito=RD\r\n"
           "ProtocolloRestDeposito=RE\r\n"
           "CodProcDep=MEDI\r\n"
           "CCogeDep=CG217010\r\n"
           "CCostoDep=CCP999\r\n"
           "\r\n"
           "[Pagamenti]\r\n"
           "SocietaPag=RC\r\n"
           "PianoContiPag=CG\r\n"
           "ProtocolloPag=RO\r\n"
           "CodProcPag=ODON\r\n"
           "\r\n"
           "[Ricavi]\r\n"
           "CodProcRic=ODRI\r\n"
           "CCogeRicTot=CG112004\r\n"
           "CCostoRicTot=CCP999\r\n"
           "CCogeRicDet=CG400\r\n"
           "CCostoRicDet=CCCD1S120\r\n"
           "CRicaviTerzi=RUGR900\r\n"
           "SocietaRic=RC\r\n"
           "PianoContiRic=CG\r\n"
           "ProtocolloRic=RO\r\n"
           "\r\n"
           "[Generale]\r\n"
           "CartellaSalvataggio=" +
           cartella +
           "\r\n"
           "SuffissoSalvataggio=RA\r\n"
           "PeriodoSalvataggio=0\r\n"
           "CreaSottocartelle=1\r\n";
}

TEST_F(TConfigurazioneTest, FirstSaveWritesTheWholeLayout) {
    TConfigurazione c(ini_);
    c.salvaconfig();
    // With no file present, the save writes the whole layout with every default, and the default
    // save folder is filled in.
    EXPECT_EQ(read(), firstSaveFile(TConfigurazione::defaultCartellaSalvataggio()));

    // The activation date keeps only its day: the next start reads midnight.
    EXPECT_EQ(TConfigurazione(ini_).FDataAttivazione.value(), 0.0);
}

TEST_F(TConfigurazioneTest, SaveAndLoadGiveTheSameSettings) {
    TConfigurazione c(ini_);
    c.FRecordAn = "Città €";
    c.FFilialePartita = "07";
    c.FRicavisuFatture = true;
    c.FDataAttivazione = TDateTime::fromDateTime(2024, 4, 1, 12, 0, 0);
    // -1 survives a save and a load unchanged; the settings check rejects it only for a run
    // without dates.
    c.FPeriodoSalvataggio = -1;
    c.setCartellaSalvataggio("/srv/esporta");
    c.setSuffissoSalvataggio("XX");
    c.setCreaSottocartelle(false);
    c.AssociazionePagamenti.Add("00", "D00010");
    c.PagamentoCantorel.Add("D00010", "Rimessa = diretta");
    c.AssociazioneEnti.Add("01234567890", "E001");
    c.salvaconfig();

    const TConfigurazione d(ini_);
    EXPECT_EQ(d.FRecordAn, "Città €");
    EXPECT_EQ(d.FFilialePartita, "07");
    EXPECT_TRUE(d.FRicavisuFatture);
    // The 12:00 time is dropped by the save; only the day comes back.
    EXPECT_EQ(d.FDataAttivazione, TDateTime::fromDate(2024, 4, 1));
    EXPECT_EQ(d.FPeriodoSalvataggio, -1);
    EXPECT_EQ(d.CartellaSalvataggio(), "/srv/esporta");
    EXPECT_EQ(d.SuffissoSalvataggio(), "XX");
    EXPECT_FALSE(d.CreaSottocartelle());
    EXPECT_EQ(d.CartellaEsportazione(), "/srv/esporta" + kSep);
    // The lists compare whole, including the value "Rimessa = diretta" with '=' inside it.
    EXPECT_EQ(d.AssociazionePagamenti, c.AssociazionePagamenti);
    EXPECT_EQ(d.PagamentoCantorel, c.PagamentoCantorel);
    EXPECT_EQ(d.AssociazioneEnti, c.AssociazioneEnti);
    // The file is single-byte text.
    EXPECT_NE(read().find("RecordAn=Citt\xE0 \x80\r\n"), std::string::npos);
}

TEST_F(TConfigurazioneTest, SaveKeepsWhatItDoesNotOwn) {
    write("; config di prova\r\n"
          "[Database]\r\n"
          "host=server\r\n"
          "user=SYSDBA\r\n"
          "\r\n"
          "[File]\r\n"
          "studio1=C:\\dati\\uno.gdb\r\n"
          "studio2=C:\\dati\\due.gdb\r\n"
          "\r\n"
          "[depositi]\r\n"
          "chiaveIgnota=42\r\n"
          "  codprocdep = VECCHIO \r\n"
          "\r\n"
          "[Associazione Pagamenti]\r\n"
          "vecchia=riga\r\n"
          "\r\n"
          "[Altro Programma]\r\n"
          "x=1\r\n");
    TConfigurazione c(ini_);
    // Replaces the list with two names that differ only in case and a line without '='.
    c.AssociazionePagamenti.Clear();
    c.AssociazionePagamenti.Add("AB=1");
    c.AssociazionePagamenti.Add("ab=2");
    c.AssociazionePagamenti.Add("senza uguale");
    // A folder picked for the run, which the save must not write.
    c.setCartellaEsportazione("/tmp/scelta");
    EXPECT_EQ(c.FCodProcDep, "VECCHIO");
    c.FCodProcDep = "NUOVO";
    c.salvaconfig();

    const std::string after = read();
    // Comments and foreign sections survive byte for byte. In the lower-case [depositi] section
    // the owned key is rewritten in place with its own spelling and without its spaces, and the
    // unknown key stays. The owned keys that were missing are added right after.
    for (const char* kept :
         {"; config di prova\r\n[Database]\r\nhost=server\r\nuser=SYSDBA\r\n\r\n[File]\r\n"
          "studio1=C:\\dati\\uno.gdb\r\nstudio2=C:\\dati\\due.gdb\r\n\r\n[depositi]\r\n"
          "chiaveIgnota=42\r\ncodprocdep=NUOVO\r\nSocietaDep=RC\r\n",
          "\r\n[Altro Programma]\r\nx=1\r\n"}) {
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    }
    // An owned list section is replaced whole, so its old lines are gone.
    EXPECT_EQ(after.find("vecchia"), std::string::npos);
    EXPECT_EQ(after.find("scelta"), std::string::npos) << "the export folder is never saved";
    // AB and ab count as one name. The file gets one line with the first spelling and the later
    // value, 2, and the line without '=' is dropped.
    EXPECT_NE(after.find("[Associazione Pagamenti]\r\nAB=2\r\n"), std::string::npos);
    EXPECT_EQ(after.find("senza uguale"), std::string::npos);
    EXPECT_EQ(after.find("[Pagamenti Cantorel]"), std::string::npos) << "empty list, no section";

    const TConfigurazione d(ini_);
    // Loading again gives exactly the one merged line.
    EXPECT_EQ(d.AssociazionePagamenti.lines(), (std::vector<std::string>{"AB=2"}));
    EXPECT_EQ(d.FCodProcDep, "NUOVO");
}

// The save reads the file on disk at save time, not the copy read at construction, so a key added
// in between survives.
TEST_F(TConfigurazioneTest, SaveRereadsTheFile) {
    TConfigurazione c(ini_);
    // Another program adds a key after the start; the save keeps it.
    write("[Generale]\r\nAltraChiave=si\r\n");
    c.salvaconfig();
    // The foreign key stays first in [Generale], and the owned keys follow it.
    EXPECT_EQ(read().rfind("[Generale]\r\nAltraChiave=si\r\nCartellaSalvataggio=", 0), 0u);
}

// The fiscal-code step saves what it changed, into the file as it is then: a key that
// someone edited during the run keeps the edit, and an unchanged run writes nothing at all.
TEST_F(TConfigurazioneTest, SaveIfChangedWritesOnlyTheChangedKeysIntoTheCurrentFile) {
    write("[Ledrix]\r\nMastro=11290\r\nFiliale=01\r\n[Associazione Enti]\r\n1=77\r\n");
    TConfigurazione c(ini_);
    const std::string modificato = "; edited by hand during the run\r\n[Ledrix]\r\nMastro=99999\r\n"
                                   "Filiale=01\r\n[Associazione Enti]\r\n1=77\r\n2=88\r\n";
    write(modificato);
    // Nothing changed in memory since loading, so the hand-edited file stays byte for byte,
    // including Mastro=99999, which memory does not hold.
    c.salvaconfigSeCambiata();
    EXPECT_EQ(read(), modificato);

    // Only Filiale, changed in memory, is written. Mastro keeps the file's 99999 although memory
    // still holds 11290.
    c.FFiliale = "07";
    c.salvaconfigSeCambiata();
    EXPECT_EQ(read(), "; edited by hand during the run\r\n[Ledrix]\r\nMastro=99999\r\n"
                      "Filiale=07\r\n[Associazione Enti]\r\n1=77\r\n2=88\r\n");

    // A list changed in memory replaces its section, the other keys stay as the file has them.
    write(modificato);
    // The changed list rewrites its section from memory with a blank line before it, so the
    // hand-added 2=88 is lost. Filiale keeps the file's 01 although memory holds 07, because a
    // change that was already saved is not written again.
    c.AssociazioneEnti.Add("3", "99");
    c.salvaconfigSeCambiata();
    EXPECT_EQ(read(), "; edited by hand during the run\r\n[Ledrix]\r\nMastro=99999\r\n"
                      "Filiale=01\r\n\r\n[Associazione Enti]\r\n1=77\r\n3=99\r\n");
}

// A list of hundreds of thousands of lines loads and saves in time that grows with its length
// (key by key it grew with the square, minutes for this one), with the meaning of the key-by-
// key reads and writes.
TEST_F(TConfigurazioneTest, VeryLongListsLoadAndSave) {
    constexpr int kRighe = 200000;
    std::string testo = "[Associazione Enti]\r\n";
    for (int i = 0; i < kRighe; ++i)
        testo += std::to_string(10000000000LL + i) + "=" + std::to_string(i) + "\r\n";
    // A repeated name at the end. Loading gives it the value of its first line, 0.
    testo += "10000000000=doppione\r\n";
    write(testo);
    TConfigurazione c(ini_);
    ASSERT_EQ(c.AssociazioneEnti.Count(), static_cast<std::size_t>(kRighe) + 1);
    // The repeated name reads as its first line, as a keyed read gives it.
    EXPECT_EQ(c.AssociazioneEnti.Value(kRighe), "0");
    EXPECT_EQ(c.AssociazioneEnti.Value(kRighe - 1), std::to_string(kRighe - 1));
    // Changing a plain key makes a full save that must also write the long list back.
    c.FRecordAn = "XY";
    c.salvaconfig();
    const TConfigurazione d(ini_);
    EXPECT_EQ(d.FRecordAn, "XY");
    // The save writes one line per name, so the duplicate goes and the count is back to kRighe.
    EXPECT_EQ(d.AssociazioneEnti.Count(), static_cast<std::size_t>(kRighe));
    EXPECT_EQ(d.AssociazioneEnti.Value(kRighe - 1), std::to_string(kRighe - 1));
}

TEST_F(TConfigurazioneTest, FailedSaveChangesNeitherFileNorMemory) {
    // config.ini in a "folder" that is a plain file: the write fails for any user.
    const fs::path plain = dir_ / "plain";
    { std::ofstream(plain) << "x"; }
    TConfigurazione c(plain / "config.ini");
    c.FRecordAn = "NEW";
    try {
        c.salvaconfig();
        FAIL() << "saved";
    } catch (const EFileError& e) {
        // The EFileError message starts with the full path of the target file.
        EXPECT_TRUE(std::string(e.what()).starts_with("Impossibile scrivere in " +
                                                      (plain / "config.ini").string() + ": "))
            << e.what();
    }
    // The failed save leaves the new value in memory as it was set.
    EXPECT_EQ(c.FRecordAn, "NEW");
}

} // namespace
} // namespace ledrix
