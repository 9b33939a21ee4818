#pragma once

// Thin RAII wrapper over the Firebird client library (fbclient, legacy ISC API).
//
// Objects and their links:
//   FbConnection   one attachment; a database name that is a local path (embedded engine) or
//                  "server:path"; parameters as "name=value" lines (user_name, password,
//                  lc_ctype, sql_role_name, sql_dialect); SQL dialect 1 by default.
//   FbTransaction  one transaction on one connection; parameters as words ("read_committed",
//                  "rec_version", "nowait", "wait", "read", "write", "concurrency",
//                  "consistency", "no_rec_version"); a default end action.
//   FbQuery        a prepared SELECT bound to a connection and a transaction; forward-only
//                  cursor; re-opening with new parameter values does not prepare again.
//   FbStatement    a single-use statement: execute, then read the result rows if any.
//
// The objects refer to one another by address, so none of them is copyable or movable: keep
// them as members or in std::unique_ptr. Destroying any of them in any order is safe; the
// survivors forget the destroyed one.
//
// Ending transactions:
// - disconnect() ends every active transaction of the connection by its default end action
//   (commit for Commit/CommitRetaining, rollback otherwise), as the original components did;
//   callers that write commit explicitly after each change anyway.
// - Destructors never commit: an active transaction is rolled back, because destruction also
//   happens while an error unwinds the stack, when committing half-done work would be wrong.
//   All destructors are noexcept and swallow errors of the server.
//
// SQL text may carry ":name" parameters; they are rewritten to "?" before preparing, except
// inside '...', "..." , -- comments and /* */ comments. One name may stand at several places;
// setting it sets all of them. Names are matched without regard to letter case.
//
// Text: the program's text is UTF-8. Text sent to the server is encoded as Windows-1252
// (ISO 8859-1 in the printable range; characters without a byte become '?'); text read back
// is decoded from Windows-1252, so databases with charset NONE keep "€" and "’".
// CHAR columns lose their trailing blanks when read.
//
// Dialect-1 facts handled here: DATE is a timestamp (read as TDateTime with its time of day);
// NUMERIC with a large precision arrives as double and is rounded to 1/10000 when read as
// Currency; scaled integers are converted exactly.
//
// Every error of the server or the client library is thrown as EDatabaseError whose what()
// is the server's message (one line per status entry, joined by "\n"). Misuse (opening with
// no transaction, an unknown parameter or field name) is an EDatabaseError too.

#include "data/MemTable.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

class FbTransaction;
class FbDsql;

// What a transaction does when its connection disconnects.
enum class TransactionAction { Rollback, Commit, CommitRetaining, RollbackRetaining };

class FbConnection {
public:
    FbConnection();
    explicit FbConnection(std::string databaseName);
    ~FbConnection() noexcept; // rolls back active transactions, then detaches
    FbConnection(const FbConnection&) = delete;
    FbConnection& operator=(const FbConnection&) = delete;

    // "C:\db\one.gdb", "/var/db/p.fdb" (embedded) or "srv01:C:\db\two.gdb", "127.0.0.1:/p.fdb".
    void setDatabaseName(std::string name);
    const std::string& databaseName() const;

    // "name=value" lines, in order; edit freely while disconnected.
    std::vector<std::string>& params();
    const std::vector<std::string>& params() const;
    // Value of the first "name=..." line (name case-insensitive), "" when absent.
    std::string param(std::string_view name) const;

    void setSqlDialect(int dialect); // 1 unless set
    int sqlDialect() const;
    // Kept for completeness: this program never prompts for a login.
    void setLoginPrompt(bool on);
    bool loginPrompt() const;

    // The transaction used by queries and statements bound to this connection without one.
    // Setting it also makes this connection the transaction's default database when it has
    // none yet.
    void setDefaultTransaction(FbTransaction* tr);
    FbTransaction* defaultTransaction() const;

    void connect();    // throws EDatabaseError with the server's text
    void disconnect(); // no-op when not connected; see the header comment for transactions
    bool connected() const;

    // Executes one statement with no parameters and no result in its own transaction,
    // committed at once (DDL in fixtures, maintenance). Requires a connection.
    void executeImmediate(std::string_view sql);

    // Creates the database file `name` with SQL dialect `dialect` and connects this object to
    // it (the name and parameters of this object are used; no default character set).
    void createDatabase(int dialect = 1);
    // Drops the connected database (removes the file) and disconnects.
    void dropDatabase();

    struct Impl;

private:
    friend class FbTransaction;
    friend class FbDsql;
    std::unique_ptr<Impl> d_;
};

class FbTransaction {
public:
    FbTransaction();
    ~FbTransaction() noexcept; // rolls back when active
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    std::vector<std::string>& params();
    const std::vector<std::string>& params() const;

    void setDefaultAction(TransactionAction a); // Commit unless set
    TransactionAction defaultAction() const;

    // The connection the transaction runs on (one; setting another detaches the former).
    void setDefaultDatabase(FbConnection* db);
    FbConnection* defaultDatabase() const;

    void start(); // throws when already active or the connection is not connected
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Ends an active transaction by the default end action.
    void endTransaction();
    bool inTransaction() const;

    struct Impl;

private:
    friend class FbConnection;
    friend class FbDsql;
    std::unique_ptr<Impl> d_;
};

// Shared part of FbQuery and FbStatement: binding, SQL text, parameters and fields.
class FbDsql {
public:
    FbDsql(const FbDsql&) = delete;
    FbDsql& operator=(const FbDsql&) = delete;

    // Changing the binding or the text closes and un-prepares.
    void setDatabase(FbConnection* db);
    FbConnection* database() const;
    void setTransaction(FbTransaction* tr); // nullptr: the connection's default transaction
    FbTransaction* transaction() const;

    void setSQL(std::string text);
    const std::string& sql() const;
    // The text as sent to the server (":name" rewritten to "?").
    const std::string& preparedSql() const;
    // Parameter names in order of first appearance (as written, without ':').
    std::vector<std::string> paramNames() const;
    bool hasParam(std::string_view name) const;

    // Prepares now (otherwise done on first open/execute). Needs a connected database.
    void prepare();
    bool prepared() const;
    void unprepare();

    // Parameter values survive closing and re-opening; they are sent with each open/execute.
    // An unknown name throws EDatabaseError.
    void setParamDate(std::string_view name, TDateTime value);
    void setParamInteger(std::string_view name, std::int64_t value);
    void setParamText(std::string_view name, std::string_view utf8);
    void setParamCurrency(std::string_view name, Currency value);
    void setParamNull(std::string_view name);
    void setParam(std::string_view name, const Value& value); // monostate = null
    // Position of a name in paramNames(), -1 when absent. The "At" setters take that position,
    // for statements with many parameters that are set again for every execution.
    int paramIndex(std::string_view name) const;
    void setParamIntegerAt(int k, std::int64_t value);
    void setParamTextAt(int k, std::string_view utf8);
    void setParamNullAt(int k);

    // Result fields (after prepare). Index-based accessors are the cheap path for loops.
    int fieldCount() const;
    const std::string& fieldName(int index) const; // alias as the server gives it
    std::vector<std::string> fieldNames() const;
    int fieldIndex(std::string_view name) const; // case-insensitive; -1 when absent
    bool findField(std::string_view name) const;

    // Current row. Before the first fetch or when closed every field reads as null; after
    // next() has passed the last row (eof) the last row's values stay readable.
    // Text comes back without the trailing blanks of CHAR columns; numbers as text use the
    // decimal comma ("123,5"); dates as dd/mm/yyyy, with " hh:mm:ss" when there is a time.
    bool isNull(int index) const;
    std::string asString(int index) const;   // null ""; numbers as text; dates dd/mm/yyyy
    std::int64_t asInteger(int index) const; // null 0; text converted (EConvertError)
    Currency asCurrency(int index) const;    // null 0; doubles rounded to 1/10000
    TDateTime asDateTime(int index) const;   // null 0; text dd/mm/yyyy converted
    double asDouble(int index) const;        // null 0
    // The field arrives as a binary floating-point number (dialect-1 NUMERIC, DOUBLE).
    bool isFloatingPoint(int index) const;
    Value value(int index) const;             // text, integer, Currency (double/scaled),
                                              // TDateTime (DATE/TIMESTAMP/TIME), or null
    bool isNull(std::string_view name) const; // the by-name forms throw on unknown names
    std::string asString(std::string_view name) const;
    std::int64_t asInteger(std::string_view name) const;
    Currency asCurrency(std::string_view name) const;
    TDateTime asDateTime(std::string_view name) const;
    double asDouble(std::string_view name) const;
    Value value(std::string_view name) const;

    bool eof() const;
    void next();
    // Frees the cursor; keeps the statement prepared and the parameter values.
    void close();
    bool active() const; // a cursor is open

    // Rows changed by the last execute (insert/update/delete), -1 when unknown.
    std::int64_t rowsAffected() const;

    struct Impl;

protected:
    FbDsql();
    FbDsql(FbConnection& db, FbTransaction* tr, std::string sql);
    ~FbDsql() noexcept;
    // Sends the parameters and executes; for SELECT opens the cursor and fetches row 1.
    void run();

    friend class FbConnection;
    friend class FbTransaction;
    std::unique_ptr<Impl> d_;
};

// A SELECT, opened and walked forward. first() on an open query that has moved past its first
// row executes it again (same parameters). For repeated lookups by key copy the rows into a
// TMemTable, whose Locate is indexed.
class FbQuery : public FbDsql {
public:
    FbQuery() = default;
    FbQuery(FbConnection& db, FbTransaction& tr, std::string sql = {})
        : FbDsql(db, &tr, std::move(sql)) {}

    void open();  // prepares when needed; current row = first row (eof when none)
    void first(); // back to the first row (re-executes when needed; opens when closed)
    // From the first row: makes current the first row whose fields (names separated by ';')
    // equal the values exactly (text case-sensitive); true when found, else at eof.
    bool locate(std::string_view keyFields, const std::vector<Value>& values);
};

// A single-use statement: execute() runs it; for a SELECT (or a procedure with outputs) the
// first result row is current afterwards.
class FbStatement : public FbDsql {
public:
    FbStatement() = default;
    FbStatement(FbConnection& db, FbTransaction& tr, std::string sql = {})
        : FbDsql(db, &tr, std::move(sql)) {}

    void execute();
};

// ":name" parameters rewritten to "?" outside quotes and comments. Exposed for tests.
struct RewrittenSql {
    std::string text;
    std::vector<std::string> names; // one per '?', in order, as written
};
RewrittenSql rewriteNamedParams(std::string_view sql);

} // namespace ledrix
