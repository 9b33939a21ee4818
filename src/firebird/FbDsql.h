#pragma once

// Prepared statements: FbQuery (a SELECT walked forward) and FbStatement (single use), with
// their shared part FbDsql (see firebird/Firebird.h for the rules of the wrapper).

#include "firebird/FbConnection.h"
#include "firebird/FbTransaction.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "tables/MemTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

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
    // Parameter names in order of first appearance (as written, without ':').
    std::vector<std::string> paramNames() const;
    bool hasParam(std::string_view name) const;

    // Prepares now (otherwise done on first open/execute). Needs a connected database.
    void prepare();
    bool prepared() const;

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
