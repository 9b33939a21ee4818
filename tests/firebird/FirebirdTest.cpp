/*
 * Tests the Firebird access layer against a real practice database built for each test. It covers
 * the rewriting of named parameters, typed reads of dialect-1 columns through FbQuery and
 * FbStatement, reopening with new parameters, how transactions end on commit, disconnect and
 * destruction, error texts, misuse and connection parameter checks. The PracticeDb fixture creates
 * the file, inserts its rows through a FixtureConnection and commits, so every test opens its own
 * connections on the same known state. The order the layer needs is shown in MisuseIsReported:
 * connect, give the transaction its database, start it, then open or execute.
 */
#include "firebird/Firebird.h"
#include "platform/Errors.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

using namespace ledrix;
using namespace ledrix::test;

namespace {

// A practice database with one patient and three movements in March 2024 and one outside.
class PracticeDb : public ::testing::Test {
protected:
    // The rows are chosen for the March range used below: AUTOID 3 (1 March), 1 (5 March) and 2
    // (31 March 18:30) fall inside it, and AUTOID 4 (1 April) falls outside. The accented names
    // and the euro sign test the text conversion on the way in and back out.
    void SetUp() override {
        name_ = createPracticeDb(dir_.file("pratica.fdb"));
        FixtureConnection db(name_);
        // EMAIL is stored as null, so the query test can read it back both as null and as empty
        // text.
        insertRow(db, "ANAGRAFICA",
                  {{"CODICE_CLIENTE", 7},
                   {"COGNOME", "Niccolò"},
                   {"NOME", "Zoë"},
                   {"CF", "NCCZOE80A01F205X"},
                   {"CITTA", "Forlì"},
                   {"EMAIL", {}}});
        // The amount is given as a raw Currency; the query test compares it back through both
        // asCurrency and value, so the round trip must keep it exactly.
        insertRow(db, "CONTAB",
                  {{"CODICE_CLIENTE", 7},
                   {"NUMERO_CARTELLA", 1},
                   {"AUTOID", 1},
                   {"TIPO", 1},
                   {"NUMERO", "123"},
                   {"DATA", TDateTime::fromDate(2024, 3, 5)},
                   {"IMPORTO", Currency::fromRaw(1234560000)},
                   {"CF", "NCCZOE80A01F205X"},
                   {"COGNOME", "Niccolò"},
                   {"DESCRIZIONE", "Igiene € “pulizia”"}});
        // A null NUMERO and a time of day on 31 March: the count test includes this row only once
        // its upper bound passes 18:30.
        insertRow(db, "CONTAB",
                  {{"CODICE_CLIENTE", 7},
                   {"NUMERO_CARTELLA", 1},
                   {"AUTOID", 2},
                   {"TIPO", 0},
                   {"NUMERO", {}},
                   {"DATA", TDateTime::fromDateTime(2024, 3, 31, 18, 30, 0)},
                   {"IMPORTO", Currency::fromRaw(-505000)}});
        // Later tests rewrite this row's NUMERO, and the lock-conflict test expects the committed
        // "45" to still be there.
        insertRow(db, "CONTAB",
                  {{"CODICE_CLIENTE", 7},
                   {"NUMERO_CARTELLA", 2},
                   {"AUTOID", 3},
                   {"TIPO", 12},
                   {"NUMERO", "45"},
                   {"DATA", TDateTime::fromDate(2024, 3, 1)},
                   {"IMPORTO", Currency::fromInt(0)}});
        insertRow(db, "CONTAB",
                  {{"CODICE_CLIENTE", 7},
                   {"NUMERO_CARTELLA", 1},
                   {"AUTOID", 4},
                   {"TIPO", 1},
                   {"NUMERO", "124"},
                   {"DATA", TDateTime::fromDate(2024, 4, 1)},
                   {"IMPORTO", Currency::fromInt(10)}});
        // Without this commit the rows would be lost when db goes out of scope, as
        // DestructionRollsBackUncommittedWork shows.
        db.commit();
    }

    TempDir dir_;
    // The database name returned by createPracticeDb, reused by each test to open its own
    // connections.
    std::string name_;
};

} // namespace

TEST(NamedParams, RewritesOutsideLiteralsAndComments) {
    struct Case {
        const char* sql;
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"select * from t where a = :A and b=:b_2",
         "select * from t where a = ? and b=?",
         {"A", "b_2"}},
        {"data between :Data1 and  :Data2", "data between ? and  ?", {"Data1", "Data2"}},
        {"x = ':no' and y = :si", "x = ':no' and y = ?", {"si"}},
        {"x = 'it''s :no' and y = :si", "x = 'it''s :no' and y = ?", {"si"}},
        {"select \"a:b\" from t where c=:c", "select \"a:b\" from t where c=?", {"c"}},
        {"a=:p -- :q commento\n and b=:r", "a=? -- :q commento\n and b=?", {"p", "r"}},
        {"a=:p /* :q \n :s */ and b=:p", "a=? /* :q \n :s */ and b=?", {"p", "p"}},
        {"a = 'unterminated :x", "a = 'unterminated :x", {}},
        {"a = 1", "a = 1", {}},
        {"a=:N1,b=:n1", "a=?,b=?", {"N1", "n1"}},
    };
    for (const Case& c : cases) {
        const RewrittenSql r = rewriteNamedParams(c.sql);
        EXPECT_EQ(r.text, c.text) << c.sql;
        EXPECT_EQ(r.names, c.names) << c.sql;
    }
}

// Unlike the raw rewrite, paramNames lists each name once and matches names without regard to
// case, so :D and :d are one parameter and one setter fills both positions; an unknown name
// throws.
TEST(NamedParams, OneNameSetsEveryPosition) {
    FbStatement st;
    st.setSQL("select 1 from rdb$database where :D = :d and :X = 1");
    EXPECT_EQ(st.paramNames(), (std::vector<std::string>{"D", "X"}));
    EXPECT_TRUE(st.hasParam("d"));
    EXPECT_FALSE(st.hasParam("Y"));
    EXPECT_THROW(st.setParamInteger("Y", 1), EDatabaseError);
}

// The bounds 1 March 00:00 and 31 March 23:59:59 take in the receipt at 18:30, which a date-only
// upper bound would leave out.
TEST_F(PracticeDb, ParameterisedQueryReadsTypesOfDialect1) {
    FixtureConnection db(name_);
    FbQuery q(db.connection(), db.transaction(),
              "select contab.*, anagrafica.COGNOME as COG_AN, anagrafica.cf as CF_AN, "
              "anagrafica.citta as CITTA_AN, anagrafica.email "
              "from contab, anagrafica where contab.codice_cliente = anagrafica.codice_cliente "
              "and tipo in (0,1,12) and data between :Data1 and  :Data2 order by autoid");
    q.setParamDate("Data1", TDateTime::fromDate(2024, 3, 1));
    q.setParamDate("Data2", TDateTime::fromDateTime(2024, 3, 31, 23, 59, 59));
    q.open();
    ASSERT_FALSE(q.eof());
    // findField finds the alias COG_AN in lower case; field 0 is CODICE_CLIENTE because contab.*
    // comes first in the select list.
    EXPECT_TRUE(q.findField("cog_an"));
    EXPECT_EQ(q.fieldName(0), "CODICE_CLIENTE");

    // Row 1: invoice; amount stored as double, text through ISO 8859-1 / Windows-1252.
    EXPECT_EQ(q.asInteger("CODICE_CLIENTE"), 7);
    EXPECT_EQ(q.asString("NUMERO"), "123");
    // The same text column also reads as an integer when its text is numeric.
    EXPECT_EQ(q.asInteger("NUMERO"), 123);
    EXPECT_EQ(q.asCurrency("IMPORTO"), Currency::fromRaw(1234560000));
    EXPECT_EQ(q.value("IMPORTO"), Value(Currency::fromRaw(1234560000)));
    EXPECT_EQ(q.asDateTime("DATA"), TDateTime::fromDate(2024, 3, 5));
    // A date read as text comes out as dd/mm/yyyy.
    EXPECT_EQ(q.asString("DATA"), "05/03/2024");
    EXPECT_EQ(q.asString("COG_AN"), "Niccolò");
    EXPECT_EQ(q.asString("CITTA_AN"), "Forlì");
    EXPECT_EQ(q.asString("DESCRIZIONE"), "Igiene € “pulizia”");
    EXPECT_EQ(q.value("TIPO"), Value(std::int64_t{1}));
    EXPECT_TRUE(q.isNull("EMAIL"));
    // DATASCAD and IMPORTO_TASSE were never set in SetUp: null reads as empty text, as a default
    // Currency, and as an empty Value.
    EXPECT_TRUE(q.isNull("DATASCAD"));
    EXPECT_EQ(q.asString("EMAIL"), "");
    EXPECT_EQ(q.asCurrency("IMPORTO_TASSE"), Currency());
    EXPECT_EQ(q.value("DATASCAD"), Value());

    // Row 2: receipt with a null number and a time of day.
    q.next();
    ASSERT_FALSE(q.eof());
    EXPECT_TRUE(q.isNull("NUMERO"));
    EXPECT_EQ(q.asString("NUMERO"), "");
    EXPECT_EQ(q.asCurrency("IMPORTO"), Currency::fromRaw(-505000));
    EXPECT_EQ(q.asDateTime("DATA"), TDateTime::fromDateTime(2024, 3, 31, 18, 30, 0));
    EXPECT_EQ(q.asDateTime("DATA").datePart(), TDateTime::fromDate(2024, 3, 31));

    // The third row is AUTOID 3, which belongs to folder 2; the next step reaches eof because
    // AUTOID 4 is in April.
    q.next();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asInteger("NUMERO_CARTELLA"), 2);
    q.next();
    EXPECT_TRUE(q.eof()); // April is outside the range
}

// The statement is prepared once; open on a query that is already open keeps the current cursor,
// and close followed by open runs it again with the new parameter values.
TEST_F(PracticeDb, ReopensWithNewParametersWithoutPreparingAgain) {
    FixtureConnection db(name_);
    FbQuery q(db.connection(), db.transaction(),
              "Select data,cognome,nome from contab where CODICE_CLIENTE=:CODICE_CLIENTE and "
              "NUMERO_CARTELLA=:NUMERO_CARTELLA and NUMERO=:NUMERO and tipo = 1");
    q.setParamText("CODICE_CLIENTE", "7"); // text for an INTEGER column
    q.setParamInteger("NUMERO_CARTELLA", 1);
    q.setParamText("NUMERO", "123");
    q.open();
    EXPECT_TRUE(q.prepared());
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asString("cognome"), "Niccolò");
    q.open(); // already open: not read again
    EXPECT_FALSE(q.eof());

    q.close();
    // NUMERO is compared as text, so "0000123" does not equal "123".
    q.setParamText("NUMERO", "0000123"); // leading zeros: no match
    q.open();
    EXPECT_TRUE(q.eof());
    q.close();
    q.setParamText("NUMERO", "124");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asDateTime("data"), TDateTime::fromDate(2024, 4, 1));
    q.close();
    // NUMERO = null is never true, so a null parameter matches no row.
    q.setParamNull("NUMERO");
    q.open();
    EXPECT_TRUE(q.eof());
}

TEST_F(PracticeDb, CountReadByNameAndFirstRestarts) {
    FixtureConnection db(name_);
    FbStatement st(db.connection(), db.transaction(),
                   "select count(autoid) from contab where (numero is null or numero ='') and "
                   "tipo=0 and data between :Data1 and  :Data2");
    st.setParamDate("Data1", TDateTime::fromDate(2024, 3, 1));
    st.setParamDate("Data2", TDateTime::fromDate(2024, 3, 31));
    st.execute();
    // The engine names the count column "Count", and it is read here by that name.
    EXPECT_EQ(st.asInteger("Count"), 0); // 31 March 18:30 is after 31 March 00:00
    // Moving the upper bound to 1 April takes in the receipt; executing again uses the new value
    // without any other call.
    st.setParamDate("Data2", TDateTime::fromDate(2024, 4, 1));
    st.execute();
    EXPECT_EQ(st.asInteger("Count"), 1);

    FbQuery q(db.connection(), db.transaction(), "select autoid from contab order by autoid");
    q.open();
    q.next();
    q.next();
    // After two calls to next the cursor is on AUTOID 3; first goes back to AUTOID 1.
    EXPECT_EQ(q.asInteger(0), 3);
    q.first();
    EXPECT_EQ(q.asInteger(0), 1);
    EXPECT_TRUE(q.locate("AUTOID", {Value(std::int64_t{4})}));
    EXPECT_EQ(q.asInteger("autoid"), 4);
    EXPECT_FALSE(q.locate("AUTOID", {Value(std::int64_t{9})}));
    // A locate that finds nothing leaves the cursor at eof instead of where it was.
    EXPECT_TRUE(q.eof());
}

TEST_F(PracticeDb, StatementWritesAndCommitRetainingKeepsTheTransaction) {
    FixtureConnection db(name_);
    FbStatement up(
        db.connection(), db.transaction(),
        "update CONTAB set NUMERO = :NUMERO where AUTOID = :OLD_AUTOID and "
        "CODICE_CLIENTE = :OLD_CODICE_CLIENTE and NUMERO_CARTELLA = :OLD_NUMERO_CARTELLA");
    up.setParamText("NUMERO", "-5");
    up.setParamInteger("OLD_AUTOID", 3);
    up.setParamInteger("OLD_CODICE_CLIENTE", 7);
    up.setParamInteger("OLD_NUMERO_CARTELLA", 2);
    up.execute();
    EXPECT_EQ(up.rowsAffected(), 1);
    // commitRetaining makes the update visible to other connections while keeping db's transaction
    // open.
    db.transaction().commitRetaining();
    EXPECT_TRUE(db.transaction().inTransaction());

    FixtureConnection other(name_);
    FbStatement st(other.connection(), other.transaction(),
                   "select numero from contab where autoid = 3");
    st.execute();
    // A second connection with its own transaction sees the value committed by the first.
    EXPECT_EQ(st.asString("numero"), "-5");
}

TEST_F(PracticeDb, DestructionRollsBackUncommittedWork) {
    {
        FixtureConnection db(name_);
        // The scope ends without a commit, so the delete is undone and all four rows remain.
        execSql(db, "delete from contab");
    }
    FixtureConnection db(name_);
    FbStatement st(db.connection(), db.transaction(), "select count(*) from contab");
    st.execute();
    EXPECT_EQ(st.asInteger(0), 4);
}

TEST_F(PracticeDb, DisconnectEndsTheTransactionByItsDefaultAction) {
    // Disconnecting ends the open transaction by its default action: CommitRetaining keeps 'x', so
    // DESCRMOV is not null, while Rollback discards it, so DESCRMOV is null.
    for (const auto action : {TransactionAction::CommitRetaining, TransactionAction::Rollback}) {
        FixtureConnection db(name_);
        db.transaction().setDefaultAction(action);
        execSql(db, "update contab set descrmov = 'x' where autoid = 4");
        db.connection().disconnect();
        EXPECT_FALSE(db.transaction().inTransaction());
        FixtureConnection check(name_);
        FbStatement st(check.connection(), check.transaction(),
                       "select descrmov from contab where autoid = 4");
        st.execute();
        EXPECT_EQ(st.isNull(0), action == TransactionAction::Rollback);
        // Resets DESCRMOV so that the next loop pass starts again from null.
        execSql(check, "update contab set descrmov = null");
        check.commit();
    }
}

TEST_F(PracticeDb, DatabaseErrorCarriesTheServerText) {
    FixtureConnection db(name_);
    FbQuery q(db.connection(), db.transaction(), "select NONESISTE from contab");
    try {
        q.open();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        // The message carries both the engine's text and the name of the unknown column.
        EXPECT_NE(std::string(e.what()).find("Column unknown"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("NONESISTE"), std::string::npos) << e.what();
    }
    FbStatement bad(db.connection(), db.transaction(),
                    "select 1 from contab where codice_cliente = :C");
    // Text that is not a number, bound to an integer column, fails when the statement is executed.
    bad.setParamText("C", "abc");
    EXPECT_THROW(bad.execute(), EDatabaseError);
}

TEST_F(PracticeDb, MisuseIsReported) {
    FbConnection db(name_);
    FbTransaction tr;
    FbQuery q(db, tr, "select * from contab");
    // With no connection and no started transaction, open throws instead of reaching the engine.
    EXPECT_THROW(q.open(), EDatabaseError); // not connected
    db.params() = {"user_name=SYSDBA", "password=x"};
    db.connect();
    EXPECT_THROW(q.open(), EDatabaseError); // transaction not started
    tr.setDefaultDatabase(&db);
    tr.start();
    q.open();
    EXPECT_FALSE(q.eof());
    // Ending the transaction closes the query's cursor; after a new start, open works again on the
    // same prepared statement.
    tr.commit(); // closes the cursor
    EXPECT_FALSE(q.active());
    tr.start();
    q.open(); // the prepared statement is reused
    EXPECT_FALSE(q.eof());
}

TEST(FbConnectionTest, MissingDatabaseFailsOnConnectWithTheServerText) {
    TempDir dir;
    FbConnection db(dir.file("manca.fdb"));
    db.params() = {"user_name=SYSDBA", "password=segreta-123", "lc_ctype=ISO8859_1"};
    try {
        db.connect();
        FAIL() << "connected";
    } catch (const EDatabaseError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("manca.fdb"), std::string::npos) << m;
        // The password from params must not appear in the error text, while the file name must.
        EXPECT_EQ(m.find("segreta-123"), std::string::npos) << m;
    }
    EXPECT_FALSE(db.connected());
}

TEST(FbConnectionTest, UnknownParameterIsRefused) {
    TempDir dir;
    FbConnection db(createPracticeDb(dir.file("p.fdb")));
    db.params() = {"user_name=SYSDBA", "colore=blu"};
    // An unknown parameter is refused at connect. Parameters are looked up by name without regard
    // to case, and a missing one reads as "".
    EXPECT_THROW(db.connect(), EDatabaseError);
    EXPECT_EQ(db.param("USER_NAME"), "SYSDBA");
    EXPECT_EQ(db.param("password"), "");
}

// A password that the connection cannot carry is told in Italian, and never shown.
TEST(FbConnectionTest, PasswordTooLongIsToldInItalian) {
    TempDir dir;
    FbConnection db(createPracticeDb(dir.file("p.fdb")));
    // 300 bytes is over the 255-byte limit named in the message.
    const std::string password(300, 'x');
    db.params() = {"user_name=SYSDBA", "password=" + password};
    try {
        db.connect();
        FAIL() << "connected";
    } catch (const EDatabaseError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("la password ([Database] pwd) è lunga 300 byte, più dei 255 che il "
                         "client Firebird accetta: correggere config.ini"),
                  std::string::npos)
            << m;
        EXPECT_EQ(m.find(password), std::string::npos) << m;
    }
    EXPECT_FALSE(db.connected());
}

TEST(FbConnectionTest, ObjectsMayBeDestroyedInAnyOrder) {
    TempDir dir;
    const std::string name = createPracticeDb(dir.file("p.fdb"));
    auto db = std::make_unique<FbConnection>(name);
    auto tr = std::make_unique<FbTransaction>();
    auto q = std::make_unique<FbQuery>(*db, *tr, "select * from contab");
    db->params() = {"user_name=SYSDBA", "password=x"};
    db->setDefaultTransaction(tr.get());
    db->connect();
    tr->start();
    q->open();
    // Destroying the connection first ends the transaction and clears the query's database
    // pointer; destroying the transaction then clears the query's transaction pointer.
    db.reset(); // connection first, as the data module frees them
    EXPECT_FALSE(tr->inTransaction());
    EXPECT_EQ(q->database(), nullptr);
    tr.reset();
    EXPECT_EQ(q->transaction(), nullptr);
    q.reset();
}

TEST_F(PracticeDb, NowaitTransactionFailsAtOnceOnALockConflict) {
    FixtureConnection primo(name_);
    FixtureConnection secondo(name_);
    // The first connection's update stays uncommitted while the second connection tries the same
    // row.
    execSql(primo, "update contab set numero = '1' where autoid = 3");
    try {
        execSql(secondo, "update contab set numero = '2' where autoid = 3");
        FAIL() << "no conflict";
    } catch (const EDatabaseError& e) {
        // The conflict is reported straight away instead of the second update waiting for the
        // first transaction to end.
        EXPECT_NE(std::string(e.what()).find("update conflicts with concurrent update"),
                  std::string::npos)
            << e.what();
    }
    // The reader still sees the committed value.
    FbStatement st(secondo.connection(), secondo.transaction(),
                   "select numero from contab where autoid = 3");
    st.execute();
    // The second transaction sees the committed "45", not the first connection's uncommitted '1'.
    EXPECT_EQ(st.asString(0), "45");
}
