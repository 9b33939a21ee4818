// The export run where the file system refuses it, and texts the code page cannot hold.
// Permission tests drop root's privileges in a child process, so they hold in CI too.
#include "data/TDataModule1.h"
#include "platform/Errors.h"

#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/ScriptedOperator.h"
#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace ledrix::test {
namespace {

std::vector<std::string> righe(const std::string& file) {
    std::vector<std::string> out;
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = file.find("\r\n", inizio)) != std::string::npos;
         inizio = fine + 2)
        out.push_back(file.substr(inizio, fine - inizio));
    EXPECT_EQ(inizio, file.size()) << "last line without CR LF";
    return out;
}

constexpr fs::perms kLetturaAttraversa = fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec;

// Removes a test's folder even with read-only files in it, which Windows will not delete.
void rimuoviTutto(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ignorato;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignorato);
    }
    fs::remove_all(dir, ec);
}

class ExportFaults : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("ledrix-export-faults-") + info->name() +
                                            "-" + std::to_string(::getpid()));
        rimuoviTutto(dir_);
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms::all);
        cartella_ = dir_ / "out";
        dm_ = apri(cartella_);
    }
    void TearDown() override {
        dm_.reset();
        rimuoviTutto(dir_);
    }

    // A data module holding the example rows, saving to `cartella`.
    std::unique_ptr<TDataModule1> apri(const fs::path& cartella) {
        const fs::path ini = dir_ / (cartella.filename().string() + ".ini");
        std::ofstream(ini, std::ios::binary)
            << "[Generale]\r\nCartellaSalvataggio=" << cartella.string()
            << "\r\nCreaSottocartelle=0\r\nSuffissoSalvataggio=RA\r\n";
        auto dm = std::make_unique<TDataModule1>(ini, op_);
        applicaImpostazioniEsempio(*dm->configurazione);
        aggiungiRiga(dm->tabelle.dxMemDataAnagr, esempioCliente());
        aggiungiRiga(dm->tabelle.dxMemDataFatture, esempioFattura());
        aggiungiRiga(dm->tabelle.dxMemDataDepositi, esempioDeposito());
        aggiungiRiga(dm->tabelle.dxMemDataPagamenti, esempioIncasso());
        aggiungiRiga(dm->tabelle.dxMemDataRicavi, esempioRicavi());
        return dm;
    }

    // The export in an unprivileged child: 0 when it failed with an EFileError naming `file`,
    // 1 when it succeeded, 2 for another error text.
    int esportaSenzaPrivilegi(const std::string& file) {
        return senzaPrivilegi([&] {
            try {
                dm_->runExport();
                return 1;
            } catch (const EFileError& e) {
                return std::string(e.what()).find(file) != std::string::npos ? 0 : 2;
            }
        });
    }

    std::vector<std::string> nomi() const { return test::nomiNellaCartella(cartella_); }

    fs::path dir_;
    fs::path cartella_;
    ScriptedOperator op_;
    std::unique_ptr<TDataModule1> dm_;
};

#ifndef _WIN32
// POSIX folder permissions: a read-only folder does not stop writes on Windows.
TEST_F(ExportFaults, CartellaSolaLetturaNessunFile) {
    fs::create_directories(cartella_);
    fs::permissions(cartella_, kLetturaAttraversa);
    EXPECT_EQ(esportaSenzaPrivilegi("RAODO_Clienti.txt"), 0);
    EXPECT_TRUE(nomi().empty());
}
#endif

// Permission bits and an unprivileged user: POSIX; Windows applies the folder's access rules.
#ifndef _WIN32
// A folder that refuses writing says "permesso negato", whether the folder itself or the one
// where its dated subfolder would be created; no message names a temporary file.
TEST_F(ExportFaults, PermessoNegatoDettoInItaliano) {
    fs::create_directories(cartella_);
    fs::permissions(cartella_, kLetturaAttraversa);
    const struct {
        fs::path cartella;
        std::string atteso;
    } casi[] = {
        {cartella_, "Impossibile scrivere il file " + (cartella_ / "RAODO_Clienti.txt").string() +
                        ": permesso negato"},
        {cartella_ / "sotto",
         "Cartella non raggiungibile: " + (cartella_ / "sotto").string() + "/ (permesso negato)"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cartella.string());
        auto dm = apri(c.cartella);
        const int esito = senzaPrivilegi([&] {
            try {
                dm->runExport();
                return 1;
            } catch (const EFileError& e) {
                return std::string(e.what()) == c.atteso ? 0 : 2;
            }
        });
        EXPECT_EQ(esito, 0);
    }
    EXPECT_TRUE(nomi().empty());
}
#endif

// A read-only file stops the whole set before any file changes: the earlier export stays as
// it was, and no temporary file is left.
TEST_F(ExportFaults, FileSolaLetturaFermaLaSerie) {
    fs::create_directories(cartella_);
    fs::permissions(cartella_, fs::perms::all);
    for (const char* f : {"RAODO_Clienti.txt", "RAODO_Deposito.txt"})
        std::ofstream(cartella_ / f, std::ios::binary) << "vecchio";
    fs::permissions(cartella_ / "RAODO_Clienti.txt", fs::perms::all);
    fs::permissions(cartella_ / "RAODO_Deposito.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(esportaSenzaPrivilegi("RAODO_Deposito.txt"), 0);
    EXPECT_EQ(leggiFile(cartella_ / "RAODO_Clienti.txt"), "vecchio");
    EXPECT_EQ(leggiFile(cartella_ / "RAODO_Deposito.txt"), "vecchio");
    EXPECT_EQ(nomi(), (std::vector<std::string>{"RAODO_Clienti.txt", "RAODO_Deposito.txt"}));
}

// Every text field of every row holds characters outside Windows-1252 (Greek, Cyrillic, an
// emoji outside the Basic Multilingual Plane): each becomes one "?", so the files are those
// of the same texts with "?" typed in their place, and every line keeps its length.
TEST_F(ExportFaults, CaratteriFuoriCodePageDiventanoPuntoInterrogativo) {
    const auto riempi = [](TDataModule1& dm, const std::string& prefisso) {
        for (TMemTable* t : {&dm.tabelle.dxMemDataAnagr, &dm.tabelle.dxMemDataFatture,
                             &dm.tabelle.dxMemDataDepositi, &dm.tabelle.dxMemDataPagamenti,
                             &dm.tabelle.dxMemDataRicavi}) {
            for (t->First(); !t->Eof(); t->Next()) {
                t->Edit();
                for (int f = 1; f < t->fieldCount(); ++f) {
                    TField campo(*t, f);
                    // A fiscal code longer than its field is refused, not written.
                    if (campo.type() == FieldType::Text && campo.name() != "cf")
                        campo.setString(prefisso + campo.asString());
                }
                t->Post();
            }
        }
    };
    const fs::path esotici = dir_ / "esotici";
    const fs::path punti = dir_ / "punti";
    const auto dmEsotici = apri(esotici);
    riempi(*dmEsotici, "Ωж😀");
    dmEsotici->runExport();
    const auto dmPunti = apri(punti);
    riempi(*dmPunti, "???");
    dmPunti->runExport();
    dm_->runExport();

    for (const char* f : {"RAODO_Clienti.txt", "RAODO_Fatture.txt", "RAODO_Deposito.txt",
                          "RAODO_Incassi.txt", "RAODO_Ricavi.txt"}) {
        const std::string testo = leggiFile(esotici / f);
        EXPECT_EQ(testo, leggiFile(punti / f)) << f;
        const auto linee = righe(testo);
        const auto originali = righe(leggiFile(cartella_ / f));
        ASSERT_EQ(linee.size(), originali.size()) << f;
        for (std::size_t i = 0; i < linee.size(); ++i)
            EXPECT_EQ(linee[i].size(), originali[i].size()) << f << " line " << i + 1;
    }
    EXPECT_NE(leggiFile(esotici / "RAODO_Clienti.txt").find("???"), std::string::npos);
}

} // namespace
} // namespace ledrix::test
