// A database held by another engine: the window says whether another Ledrix Export has it
// open (its mark held by another process) or the practice's own server, in Italian.
// POSIX only: the other engine is an isql-fb process, the other mark a forked process.
#ifndef _WIN32

#include "app/FinestraDiMarzo.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "platform/SegnoApertura.h"
#include "support/AltroMotore.h"
#include "support/PraticaScenario.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace ledrix {
namespace {

using test::AltroMotore;
using test::D;
using test::E;
using test::Pratica;

// Another process that holds the mark of a database open, as another Ledrix Export does,
// until the object goes (or the test process dies: its pipe closes and the child ends).
class AltroSegno {
public:
    explicit AltroSegno(const std::string& database) {
        int versoFiglio[2], versoPadre[2];
        if (::pipe(versoFiglio) != 0 || ::pipe(versoPadre) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(versoFiglio[1]);
            ::close(versoPadre[0]);
            const auto segno = SegnoApertura::segna(SegnoApertura::chiave(database));
            const char esito = segno ? 's' : 'n';
            if (::write(versoPadre[1], &esito, 1) == 1) {
                char c;
                while (::read(versoFiglio[0], &c, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(versoFiglio[0]);
        ::close(versoPadre[1]);
        scrivi_ = versoFiglio[1];
        char esito = 'n';
        preso = pid_ > 0 && ::read(versoPadre[0], &esito, 1) == 1 && esito == 's';
        ::close(versoPadre[0]);
    }
    ~AltroSegno() {
        if (scrivi_ >= 0)
            ::close(scrivi_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    AltroSegno(const AltroSegno&) = delete;
    AltroSegno& operator=(const AltroSegno&) = delete;

    bool preso = false;

private:
    pid_t pid_ = -1;
    int scrivi_ = -1;
};

class DatabaseInUso : public test::FinestraDiMarzo {
protected:
    DatabaseInUso() {
        Pratica p(dir, "p.fdb");
        p.paziente(10, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        p.movimento(10, 1, std::string("1"), D(2024, 3, 4), E(100));
        p.commit();
        pratica = p.nome();
        apriFinestra({pratica});
    }
    std::string pratica;
};

TEST_F(DatabaseInUso, AltroLedrixExportOServerDelloStudio) {
    const std::string config = run->dm->connessioni.IBDatabaseConfig.databaseName();
    const struct {
        const char* caso;
        std::string database;
        bool segno;
        std::string inizio;
    } casi[] = {
        {"pratica in un altro Ledrix Export", pratica, true,
         "Database «DB1» (" + pratica +
             "): il database è aperto da un altro Ledrix Export su questo computer (un'altra "
             "finestra del programma, o un'esportazione da riga di comando in corso). Chiudere "
             "l'altra finestra, o attendere che l'esportazione finisca (controllare le "
             "esportazioni pianificate), e riprovare."},
        {"configurazione in un altro Ledrix Export", config, true,
         "Database di configurazione (" + config +
             "): il database è aperto da un altro Ledrix Export su questo computer"},
        {"pratica nel server dello studio", pratica, false,
         "Database «DB1» (" + pratica +
             "): il database è già aperto dal server Firebird dello studio"},
        {"configurazione nel server dello studio", config, false,
         "Database di configurazione (" + config +
             "): il database è già aperto dal server Firebird dello studio: in config.ini "
             "scriverne il percorso preceduto dal nome del server (per esempio "
             "localhost:C:\\Studio\\CONFIG.GDB)"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        prompts.errors.clear();
        const AltroMotore motore(c.database, dir.path() / "altro-lock");
        ASSERT_TRUE(motore.attaccato());
        std::optional<AltroSegno> segno;
        if (c.segno) {
            segno.emplace(c.database);
            ASSERT_TRUE(segno->preso);
        }
        window->ButtonGenera->click();
        ASSERT_EQ(prompts.errors.size(), 1);
        const std::string testo = prompts.errors[0].toStdString();
        EXPECT_EQ(testo.rfind(c.inizio, 0), 0u) << testo;
        // The engine's English only where the server is the cause.
        EXPECT_EQ(testo.find("Dettagli") != std::string::npos, !c.segno) << testo;
        EXPECT_EQ(testo.find("engine instance") != std::string::npos, !c.segno) << testo;
        EXPECT_FALSE(window->ButtonEsporta->isEnabled());
    }
    // Once the others let it go, the window reads it.
    window->ButtonGenera->click();
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(window->ButtonEsporta->isEnabled());
}

// The mark goes with the attachment: a window that let the database go leaves no mark behind.
TEST_F(DatabaseInUso, IlSegnoDuraQuantoLaConnessione) {
    const std::string chiave = SegnoApertura::chiave(pratica);
    ASSERT_FALSE(chiave.empty());
    {
        FbConnection db(pratica);
        db.params() = {"user_name=SYSDBA", "password=x"};
        db.connect();
        const AltroSegno altro(pratica);
        EXPECT_FALSE(altro.preso);
        db.disconnect();
        const AltroSegno dopo(pratica);
        EXPECT_TRUE(dopo.preso);
    }
    EXPECT_TRUE(SegnoApertura::chiave("127.0.0.1:" + pratica).empty());
}

} // namespace
} // namespace ledrix

#endif
