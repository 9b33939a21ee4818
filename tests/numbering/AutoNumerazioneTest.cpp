// Renumbering of the deposits against practice databases served by the Firebird server.
#include "data/TDataModule1.h"
#include "platform/Errors.h"
#include "support/FixtureDb.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ledrix {
namespace {

using test::FixtureConnection;
using test::ScriptedOperator;
using Numeri = std::map<int, std::string>; // AUTOID -> NUMERO

TDateTime marzo(int day) {
    return TDateTime::fromDate(2024, 3, day);
}

class AutoNumerazioneTest : public ::testing::Test {
protected:
    void SetUp() override {
        LEDRIX_REQUIRE_SERVER();
        login_ = test::serverLogin();
    }

    // A practice database on the server with three complete patients.
    int pratica() {
        const int i = static_cast<int>(db_.size());
        db_.push_back(test::createPracticeDb(
            test::serverDbName(dir_, "pratica" + std::to_string(i) + ".fdb"), {}, login_));
        FixtureConnection c(db_.back(), login_);
        for (int codice = 1; codice <= 3; ++codice)
            test::insertRow(c, "ANAGRAFICA", paziente(codice));
        c.commit();
        return i;
    }

    static test::Colonne paziente(int codice) {
        const std::string n = std::to_string(codice);
        return {{"CODICE_CLIENTE", std::int64_t{codice}},
                {"COGNOME", "Cognome" + n},
                {"NOME", "Nome" + n},
                {"CF", "CF" + n},
                {"INDIRIZZO", "Via Roma " + n},
                {"CAP", "20121"},
                {"CITTA", "Milano"},
                {"PROVINCIA", "MI"}};
    }

    // A movement of patient `codice` (file 1) in database `db`.
    void movimento(int db, int codice, int autoid, int tipo, TDateTime data, Value numero,
                   Currency importo = Currency::fromInt(100)) {
        FixtureConnection c(db_.at(db), login_);
        test::Colonne r = paziente(codice);
        r.insert(r.end(), {{"NUMERO_CARTELLA", std::int64_t{1}},
                           {"AUTOID", std::int64_t{autoid}},
                           {"TIPO", std::int64_t{tipo}},
                           {"NUMERO", numero},
                           {"DATA", data},
                           {"IMPORTO", importo},
                           {"DESCRIZIONE", std::string("originale")}});
        test::insertRow(c, "CONTAB", r);
        c.commit();
    }
    void deposito(int db, int codice, int autoid, TDateTime data, const std::string& numero,
                  Currency importo = Currency::fromInt(100)) {
        movimento(db, codice, autoid, 12, data, numero, importo);
    }

    // The data module over the databases (in creation order), after "Genera" for March 2024.
    TDataModule1& genera(const std::string& extraDatabase = {}) {
        if (configDb_.empty())
            configDb_ = test::createConfigDb(test::serverDbName(dir_, "config.fdb"), login_);
        std::string ini = "[Database]\nconfig=" + configDb_ + "\nuser=" + login_.user +
                          "\npwd=" + login_.password + "\n" + extraDatabase + "[File]\n";
        for (std::size_t i = 0; i < db_.size(); ++i)
            ini += "DB" + std::to_string(i) + "=" + db_[i] + "\n";
        test::writeConfigIni(dir_.path() / "config.ini", ini);
        dm_.reset();
        dm_ = std::make_unique<TDataModule1>(dir_.path() / "config.ini", op_);
        dm_->estrai(marzo(1), marzo(31));
        return *dm_;
    }

    Numeri numeri(int db) {
        FixtureConnection c(db_.at(db), login_);
        FbQuery q(c.connection(), c.transaction(), "select AUTOID, NUMERO from CONTAB");
        Numeri out;
        for (q.open(); !q.eof(); q.next())
            out[static_cast<int>(q.asInteger("AUTOID"))] = q.asString("NUMERO");
        return out;
    }

    std::string descrizione(int db, int autoid) {
        FixtureConnection c(db_.at(db), login_);
        FbQuery q(c.connection(), c.transaction(),
                  "select DESCRIZIONE from CONTAB where AUTOID = " + std::to_string(autoid));
        q.open();
        return q.asString("DESCRIZIONE");
    }

    // The prompt is answered with `answer` (nullopt: cancelled) and the renumbering runs.
    void numera(std::optional<std::string> answer) {
        op_.queueInput(std::move(answer));
        dm_->AutoNumerazione();
    }

    std::vector<std::string> partiteTabella() const {
        std::vector<std::string> out;
        const TMemTable& t = dm_->tabelle.dxMemDataDepositi;
        for (int r = 0; r < t.RecordCount(); ++r)
            out.push_back(std::get<std::string>(t.valueAt(r, t.fieldIndex("partita"))));
        return out;
    }

    std::vector<std::int64_t> numeriTabella() const {
        std::vector<std::int64_t> out;
        const TMemTable& t = dm_->tabelle.dxMemDataDepositi;
        for (int r = 0; r < t.RecordCount(); ++r)
            out.push_back(std::get<std::int64_t>(t.valueAt(r, t.fieldIndex("numero"))));
        return out;
    }

    test::TempDir dir_;
    test::FbLogin login_;
    std::vector<std::string> db_;
    std::string configDb_;
    ScriptedOperator op_;
    std::unique_ptr<TDataModule1> dm_;
};

// Three deposits of 3, 1 and 2 March (AUTOID 1, 2, 3) and movements that must keep their
// numbers: an invoice, a deposit outside the period, a deposit without a number.
class TreDepositi : public AutoNumerazioneTest {
protected:
    void SetUp() override {
        AutoNumerazioneTest::SetUp();
        if (IsSkipped())
            return;
        pratica();
        deposito(0, 1, 1, marzo(3), "7", Currency::fromInt(10));
        deposito(0, 2, 2, marzo(1), "5", Currency::fromInt(30));
        deposito(0, 3, 3, marzo(2), "6", Currency::fromInt(20));
        movimento(0, 1, 4, 1, marzo(2), std::string("9"));
        deposito(0, 1, 5, TDateTime::fromDate(2024, 4, 1), "8");
        movimento(0, 2, 6, 12, marzo(4), std::string());
        genera();
        ASSERT_EQ(dm_->tabelle.dxMemDataDepositi.RecordCount(), 3);
    }
    const Numeri prima_ = {{1, "7"}, {2, "5"}, {3, "6"}, {4, "9"}, {5, "8"}, {6, ""}};
};

TEST_F(TreDepositi, NumbersFollowTheDateOrderOfTheTable) {
    numera("100");
    Numeri atteso = prima_;
    atteso[2] = "100";
    atteso[3] = "101";
    atteso[1] = "102";
    EXPECT_EQ(numeri(0), atteso);
    const auto prompts = op_.callsOf(ScriptedOperator::Kind::Input);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0]->text, "Progressivo Iniziale|Progressivo|1");
    // The review shows what the database now holds, and the references built from it.
    EXPECT_EQ(numeriTabella(), (std::vector<std::int64_t>{100, 101, 102}));
    EXPECT_EQ(partiteTabella(),
              (std::vector<std::string>{"2024000100", "2024000101", "2024000102"}));
    EXPECT_EQ(descrizione(0, 1), "originale");
    // The fixed connection was connected again, on the database read last.
    EXPECT_TRUE(dm_->connessioni.IBDatabasePaz.connected());
    EXPECT_TRUE(dm_->connessioni.IBTransactionPaz.inTransaction());
    EXPECT_EQ(dm_->connessioni.IBDatabasePaz.databaseName(), db_[0]);
    EXPECT_TRUE(dm_->IBDataSetExportDB.active());
}

TEST_F(TreDepositi, NumbersFollowTheOrderChosenByAHeaderClick) {
    dm_->tabelle.dxMemDataDepositi.HeaderClick("Importo", false); // ascending amount: 3, 2, 1 March
    numera("100");
    Numeri atteso = prima_;
    atteso[1] = "100";
    atteso[3] = "101";
    atteso[2] = "102";
    EXPECT_EQ(numeri(0), atteso);
}

// A tab ordered by number moves its rows as they get their new numbers: each still gets its
// own, in the order the tab showed them.
TEST_F(TreDepositi, ATabOrderedByNumberShowsEachNewNumberOnItsOwnRow) {
    dm_->tabelle.dxMemDataDepositi.SortBy("numero", SortDirection::Descending); // 7, 6, 5
    numera("100");
    Numeri atteso = prima_;
    atteso[1] = "100";
    atteso[3] = "101";
    atteso[2] = "102";
    EXPECT_EQ(numeri(0), atteso);
    EXPECT_EQ(numeriTabella(), (std::vector<std::int64_t>{102, 101, 100}));
    const TMemTable& t = dm_->tabelle.dxMemDataDepositi;
    for (int r = 0; r < t.RecordCount(); ++r) {
        const auto autoid = std::get<std::int64_t>(t.valueAt(r, t.fieldIndex("AUTOID")));
        EXPECT_EQ(std::to_string(std::get<std::int64_t>(t.valueAt(r, t.fieldIndex("numero")))),
                  atteso[static_cast<int>(autoid)]);
    }
}

TEST_F(TreDepositi, AnswersOfThePrompt) {
    struct Caso {
        std::optional<std::string> risposta;
        const char* errore;              // nullptr: no error
        std::vector<const char*> numeri; // of AUTOID 2, 3, 1; empty: unchanged
        const char* messaggio;           // what the operator is told at the end; nullptr: nothing
    };
    const Caso casi[] = {
        {std::string(""), nullptr, {}, nullptr},
        {std::nullopt, nullptr, {}, nullptr},
        {std::string("12a"),
         "'12a' non è un numero intero: scrivere il numero da dare al primo deposito (per "
         "esempio 1). Nessun deposito è stato rinumerato.",
         {},
         nullptr},
        {std::string("0"), nullptr, {"0", "1", "2"}, "3 depositi rinumerati, da 0 a 2"},
        {std::string("-2"), nullptr, {"-2", "-1", "0"}, "3 depositi rinumerati, da -2 a 0"},
        {std::string("2147483646"), "Il progressivo supera", {}, nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta.value_or("(annullato)"));
        const Numeri prima = numeri(0);
        op_.calls.clear();
        try {
            numera(c.risposta);
            EXPECT_EQ(c.errore, nullptr);
        } catch (const Error& e) {
            ASSERT_NE(c.errore, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.errore), std::string::npos) << e.what();
        }
        Numeri atteso = prima;
        if (!c.numeri.empty()) {
            atteso[2] = c.numeri[0];
            atteso[3] = c.numeri[1];
            atteso[1] = c.numeri[2];
        }
        EXPECT_EQ(numeri(0), atteso);
        const auto messaggi = op_.callsOf(ScriptedOperator::Kind::Message);
        if (c.messaggio) {
            ASSERT_EQ(messaggi.size(), 1u);
            EXPECT_EQ(messaggi[0]->text, c.messaggio);
        } else {
            EXPECT_TRUE(messaggi.empty());
        }
    }
}

TEST_F(TreDepositi, ChangesOfOtherUsersToOtherColumnsAreKept) {
    numera("100");
    {
        FixtureConnection altro(db_[0], login_);
        test::execSql(altro, "update CONTAB set DESCRIZIONE = 'cambiata' where AUTOID = 1");
        altro.commit();
    }
    // The query stays open from the first run and is not read again.
    numera("200");
    EXPECT_EQ(descrizione(0, 1), "cambiata");
    Numeri atteso = prima_;
    atteso[2] = "200";
    atteso[3] = "201";
    atteso[1] = "202";
    EXPECT_EQ(numeri(0), atteso);
}

// A lock conflict on any row, the first, a middle or the last one in table order (1, 2, 3
// March: AUTOID 2, 3, 1), changes no number at all and says so, naming the database and the
// movement; the renumbering can then run again.
TEST_F(TreDepositi, ALockConflictChangesNoNumber) {
    for (const int bloccato : {2, 3, 1}) {
        SCOPED_TRACE(bloccato);
        {
            FixtureConnection altro(db_[0], login_);
            test::execSql(altro, "update CONTAB set DESCRIZIONE = 'in uso' where AUTOID = " +
                                     std::to_string(bloccato));
            try {
                numera("100");
                ADD_FAILURE() << "no error";
            } catch (const EDatabaseError& e) {
                const std::string testo = e.what();
                EXPECT_EQ(testo.rfind("Database «DB0» (" + db_[0] +
                                          "): numerazione dei depositi annullata, nessun numero "
                                          "è stato cambiato. Errore sul movimento "
                                          "CODICE_CLIENTE " +
                                          std::to_string(bloccato) +
                                          ", NUMERO_CARTELLA 1, AUTOID " + std::to_string(bloccato),
                                      0),
                          0u)
                    << testo;
                EXPECT_NE(testo.find("un altro utente sta modificando gli stessi dati"),
                          std::string::npos)
                    << testo;
            }
            altro.transaction().rollback();
        }
        EXPECT_EQ(numeri(0), prima_);
        EXPECT_EQ(descrizione(0, bloccato), "originale");
        EXPECT_EQ(numeriTabella(), (std::vector<std::int64_t>{5, 6, 7}));
    }
    // Nothing is left half done: the next run numbers every deposit.
    numera("100");
    Numeri atteso = prima_;
    atteso[2] = "100";
    atteso[3] = "101";
    atteso[1] = "102";
    EXPECT_EQ(numeri(0), atteso);
}

// A conflict on the last row in table order comes after the other rows were updated in the
// open transaction: the next "Genera", which ends that transaction with a commit, must not
// make those updates stick.
TEST_F(TreDepositi, AFailedRenumberingLeavesNothingForTheNextCommit) {
    {
        FixtureConnection altro(db_[0], login_);
        test::execSql(altro, "update CONTAB set DESCRIZIONE = 'in uso' where AUTOID = 1");
        EXPECT_THROW(numera("100"), EDatabaseError);
        altro.transaction().rollback();
    }
    dm_->estrai(marzo(1), marzo(31));
    EXPECT_EQ(numeri(0), prima_);
    EXPECT_EQ(numeriTabella(), (std::vector<std::int64_t>{5, 6, 7}));
}

TEST_F(TreDepositi, AConfiguredDatabaseForTheFixedConnection) {
    genera("pazienti=" + db_[0] + "\n");
    numera("1");
    EXPECT_EQ(dm_->connessioni.IBDatabasePaz.databaseName(), db_[0]);
    EXPECT_EQ(numeri(0).at(2), "1");

    // An unreachable one fails before anything is asked or changed.
    genera("pazienti=" + test::serverDbName(dir_, "manca.fdb") + "\n");
    const Numeri prima = numeri(0);
    const int domande = op_.count(ScriptedOperator::Kind::Input);
    EXPECT_THROW(dm_->AutoNumerazione(), EDatabaseError);
    EXPECT_EQ(op_.count(ScriptedOperator::Kind::Input), domande);
    EXPECT_EQ(numeri(0), prima);
}

// Two practice databases whose deposits share their keys: the deposits of the database read
// first take their numbers (gaps) and never touch the movements of the other one.
TEST_F(AutoNumerazioneTest, TwoDatabasesLeaveGapsAndTouchNoForeignMovement) {
    const int a = pratica();
    const int b = pratica();
    deposito(b, 1, 1, marzo(1), "50"); // same key as the deposit of A of 2 March
    deposito(a, 1, 1, marzo(2), "40");
    deposito(b, 2, 2, marzo(3), "51");
    deposito(a, 2, 2, marzo(4), "41");
    movimento(a, 3, 3, 1, marzo(5), std::string("9"));
    genera();
    ASSERT_EQ(dm_->tabelle.dxMemDataDepositi.RecordCount(), 4);
    numera("10");
    EXPECT_EQ(numeri(b), (Numeri{{1, "10"}, {2, "12"}}));
    EXPECT_EQ(numeri(a), (Numeri{{1, "40"}, {2, "41"}, {3, "9"}}));
    EXPECT_EQ(dm_->connessioni.IBDatabasePaz.databaseName(), db_[b]);
    // The operator learns how many changed and the numbers they span, gaps included.
    const auto messaggi = op_.callsOf(ScriptedOperator::Kind::Message);
    ASSERT_FALSE(messaggi.empty());
    EXPECT_EQ(messaggi.back()->text, "2 depositi rinumerati, da 10 a 12");
}

} // namespace
} // namespace ledrix
