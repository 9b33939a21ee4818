#pragma once

// Private to the Firebird wrapper: the ISC handles, the status checks and the records behind
// FbConnection, FbTransaction and FbDsql. The records link to one another's records, whose
// addresses stay put, not to the public objects.

#include "firebird/FbHandles.h"
#include "firebird/Firebird.h"
#include "firebird/Sorveglianza.h"
#include "platform/SegnoApertura.h"

#include <ibase.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix::fb {

constexpr int kDaysFrom1858To1899 = 15018;       // ISC dates count from 17 November 1858
constexpr double kTimeUnitsPerDay = 864000000.0; // ISC time: 1/10000 s

bool iequals(std::string_view a, std::string_view b);
std::string lower(std::string_view s);
std::string trim(std::string_view s);

bool failed(const ISC_STATUS* st);
// The server's message, one line per status entry.
std::string statusText(const ISC_STATUS* st);
[[noreturn]] void raise(const ISC_STATUS* st);
void check(const ISC_STATUS* st);
// For a call watched by the watchdog (firebird/Sorveglianza.h) on the attachment `db` (0 for a
// login): a call that it interrupted, or any failure on an attachment it acted on, says so
// (isc_cancelled), whatever the engine reported after the link was closed. A failure while
// the run is asked to stop throws EInterruzione.
void check(const ISC_STATUS* st, ChiamataSorvegliata& chiamata, std::uintptr_t db);

// Starts a transaction with `options` on one attachment: isc_start_multiple with one
// transaction-existence block (the variadic isc_start_transaction takes a `short` before its
// `...`, which va_start cannot portably read).
ISC_STATUS startTransaction(ISC_STATUS* st, isc_tr_handle* tr, isc_db_handle* db,
                            const TransactionOptions& options);

// The index of a result field; an unknown name throws.
int need(const FbDsql& q, std::string_view name);

// Removes one address from a list of links.
template <class T> void unlink(std::vector<T*>& v, const T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// XSQLDA storage with room for n variables.
class Sqlda {
public:
    explicit Sqlda(int n = 1) { resize(n); }
    void resize(int n);
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(mem_.data()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(mem_.data()); }

private:
    std::vector<std::max_align_t> mem_;
};

// One named parameter's value, kept between executions.
struct Param {
    std::string name;      // as first written
    short type = SQL_NULL; // SQL_NULL: null
    std::int64_t i = 0;
    short scale = 0;
    ISC_TIMESTAMP ts{};
    std::string text;
    short ind = -1;
};

} // namespace ledrix::fb

namespace ledrix {

struct FbConnection::Impl {
    std::string name;
    std::vector<std::string> params;
    int dialect = 1;
    bool loginPrompt = false;
    FbTransaction* defaultTr = nullptr;
    fb::Attachment db;
    // While attached to a local file: the mark that this program has it open.
    std::optional<SegnoApertura> segno;
    std::vector<FbTransaction::Impl*> transactions;
    std::vector<FbDsql::Impl*> statements;

    std::string dpb(bool forCreate, int createDialect) const;
    // Releases statements and ends transactions; `byDefaultAction` commits where it says so.
    // Returns the first error text, if any.
    std::optional<std::string> release(bool byDefaultAction);
};

struct FbTransaction::Impl {
    TransactionOptions options;
    TransactionAction action = TransactionAction::Commit;
    FbConnection* db = nullptr;
    fb::TransactionHandle tr;
    std::vector<FbDsql::Impl*> statements; // bound explicitly

    void closeCursors();
    void end(bool commit, bool retaining);
};

struct FbDsql::Impl {
    FbConnection* db = nullptr;
    FbTransaction* tr = nullptr;
    std::string sql;
    RewrittenSql rw;
    std::vector<fb::Param> params; // one per distinct name
    std::vector<int> positionOf;   // per marker: index into params

    fb::StatementHandle stmt;
    bool prepared = false;
    int stmtType = 0;
    fb::Sqlda in, out;
    std::vector<std::max_align_t> outData;
    std::vector<std::string> names;

    bool cursorOpen = false;
    bool hasRow = false; // a row is in the buffers
    bool atEof = true;
    int rowNo = 0; // rows fetched since execution
    std::int64_t rowsAffected = -1;

    FbTransaction* effectiveTr() const { return tr ? tr : (db ? db->d_->defaultTr : nullptr); }
    // The transaction to run on, which must be active.
    FbTransaction& activeTr() const;
    void closeCursor() noexcept;
    void freeStatement() noexcept;

    // Preparing.
    void describe(unsigned short dialect);
    void readStatementType();
    void allocateOutput();

    // Parameters.
    int paramIndex(std::string_view name) const;
    fb::Param& param(std::string_view name);
    fb::Param& paramAt(int k);
    // Points the input variables at the parameter values.
    void bindParams();

    // Executing.
    void execute(FbTransaction& t);
    void readRowsAffected();
    void fetch();

    // Result fields.
    const XSQLVAR* var(int index) const;
    bool nullAt(const XSQLVAR* v) const { return !hasRow || ((v->sqltype & 1) && *v->sqlind < 0); }
    std::string blobText(const XSQLVAR* v) const;
};

} // namespace ledrix
