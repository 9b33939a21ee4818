/*
 * Wraps the Firebird client API in three linked objects: a connection that owns the attachment,
 * transactions started on it, and DSQL statements that prepare, bind named parameters, execute and
 * read rows. The connection lists every transaction and statement that points at it, and each
 * destructor clears or removes the pointers on the other side, so either side may be destroyed
 * first. The order of calls is connect, start a transaction, then run a statement; a statement
 * with no transaction of its own uses the connection's default one. Text is UTF-8 on this side and
 * is converted by fbcharset to and from single-byte at the API boundary.
 */
#include "data/Firebird.h"

#include "data/FbCharset.h"
#include "platform/Errors.h"

#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

namespace ledrix {

namespace {

constexpr int kDaysFrom1858To1899 = 15018;       // ISC dates count from 17 November 1858
constexpr double kTimeUnitsPerDay = 864000000.0; // ISC time: 1/10000 s

// ASCII-only case-insensitive comparison, used for parameter, field and connection-parameter
// names; bytes above 0x7F must match exactly.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

// A status vector reports an error when its first element is 1 and the error code after it is
// nonzero.
bool failed(const ISC_STATUS* st) {
    return st[0] == 1 && st[1] != 0;
}

// Joins every message that fb_interpret yields, one per line, and converts the server's bytes so
// the exception text is valid UTF-8.
std::string statusText(const ISC_STATUS* st) {
    std::string msg;
    char buf[1024];
    const ISC_STATUS* p = st;
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!msg.empty())
            msg += '\n';
        msg += buf;
    }
    if (msg.empty())
        msg = "Unknown database error";
    return fbcharset::ensureUtf8(msg);
}

[[noreturn]] void raise(const ISC_STATUS* st) {
    throw EDatabaseError(statusText(st));
}

void check(const ISC_STATUS* st) {
    if (failed(st))
        raise(st);
}

// XSQLDA storage with room for n variables.
class Sqlda {
public:
    explicit Sqlda(int n = 1) { resize(n); }
    // Storage is a vector of max_align_t so the XSQLDA header is aligned. It is zeroed on every
    // resize, so earlier sqlvar contents, data pointers included, are lost and must be set again.
    // An n below 1 becomes 1.
    void resize(int n) {
        n = std::max(n, 1);
        const std::size_t bytes = XSQLDA_LENGTH(n);
        mem_.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), {});
        get()->version = SQLDA_VERSION1;
        get()->sqln = static_cast<ISC_SHORT>(n);
    }
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(mem_.data()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(mem_.data()); }

private:
    std::vector<std::max_align_t> mem_;
};

// Renders a scaled integer as text. Example: v 12345 with scale -2 gives digits '12345', integer
// part '123', fraction '45', result '123,45'. v 5 with scale -3 is padded to '0005' and gives
// '0,005'. v 1200 with scale -2 has its fraction '00' trimmed away and gives '12'. A positive
// scale multiplies instead.
std::string decimalText(std::int64_t v, int scale) {
    // FloatToStr style: decimal comma, no trailing zeros.
    if (scale >= 0) {
        std::int64_t m = v;
        for (int k = 0; k < scale; ++k)
            m *= 10;
        return std::to_string(m);
    }
    const bool neg = v < 0;
    // Negating as unsigned keeps the magnitude of the most negative int64 representable.
    std::string digits = std::to_string(neg ? -static_cast<unsigned long long>(v)
                                            : static_cast<unsigned long long>(v));
    const std::size_t fr = static_cast<std::size_t>(-scale);
    // Pads with leading zeros so at least one integer digit remains.
    if (digits.size() <= fr)
        digits.insert(0, fr - digits.size() + 1, '0');
    std::string ip = digits.substr(0, digits.size() - fr);
    std::string fp = digits.substr(digits.size() - fr);
    while (!fp.empty() && fp.back() == '0')
        fp.pop_back();
    std::string out = neg ? "-" : "";
    out += ip;
    if (!fp.empty())
        out += "," + fp;
    return out;
}

// Uses fifteen significant digits and turns the decimal point into a comma, matching decimalText.
std::string doubleText(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int k = 0; k < n; ++k)
        p *= 10;
    return p;
}

// Divides rounding half away from zero.
std::int64_t divRound(std::int64_t v, std::int64_t d) {
    // Example: 14/10 gives q 1 and r 4; 8 < 10, so 1. -15/10 gives q -1 and r -5; 10 >= 10, so -2.
    const std::int64_t q = v / d, r = v % d;
    if (2 * (r < 0 ? -r : r) >= d)
        return q + (v < 0 ? -1 : 1);
    return q;
}

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

} // namespace

// ------------------------------------------------------------------------------------------
// Implementation records

struct FbConnection::Impl {
    std::string name;
    std::vector<std::string> params;
    // Dialect passed to prepare, execute and fetch; createDatabase takes its own dialect.
    int dialect = 1;
    bool loginPrompt = false;
    // The transaction that statements use when they have none of their own (see
    // FbDsql::Impl::effectiveTr).
    FbTransaction* defaultTr = nullptr;
    // 0 while not attached; connected() tests this.
    isc_db_handle db = 0;
    // Every transaction and statement pointing at this connection, so release can end or free them
    // and the destructor can clear their back-pointers.
    std::vector<FbTransaction*> transactions;
    std::vector<FbDsql*> statements;

    std::string dpb(bool forCreate, int createDialect) const;
    // Releases statements and ends transactions; `byDefaultAction` commits where it says so.
    // Returns the first error text, if any.
    std::optional<std::string> release(bool byDefaultAction);
};

struct FbTransaction::Impl {
    // Lets closeCursors find the statements whose effective transaction is this one.
    FbTransaction* self = nullptr;
    std::vector<std::string> params;
    TransactionAction action = TransactionAction::Commit;
    FbConnection* db = nullptr;
    isc_tr_handle tr = 0;
    // Kept so the destructor can clear these statements' tr pointers.
    std::vector<FbDsql*> statements; // bound explicitly

    std::string tpb() const;
    void closeCursors();
    void end(bool commit, bool retaining);
};

// Holds a parameter value until run binds it. The input XSQLVARs point straight into these fields,
// so a Param must stay in place until execution.
struct Param {
    std::string name;      // as first written
    short type = SQL_NULL; // SQL_NULL: null
    std::int64_t i = 0;
    short scale = 0;
    ISC_TIMESTAMP ts{};
    std::string text;
    // Null indicator that is handed to the server by address: 0 when set, -1 when null.
    short ind = -1;
};

struct FbDsql::Impl {
    FbConnection* db = nullptr;
    FbTransaction* tr = nullptr;
    std::string sql;
    RewrittenSql rw;
    std::vector<Param> params;   // one per distinct name
    std::vector<int> positionOf; // per marker: index into params

    isc_stmt_handle stmt = 0;
    bool prepared = false;
    int stmtType = 0;
    // in describes the parameters and out the result columns; out's sqldata and sqlind pointers
    // lead into the single block outData.
    Sqlda in, out;
    std::vector<std::max_align_t> outData;
    std::vector<std::string> names;
    std::vector<std::string> upperNames;

    bool cursorOpen = false;
    bool hasRow = false; // a row is in the buffers
    // True both before any execution and after the last fetch.
    bool atEof = true;
    int rowNo = 0; // rows fetched since execution
    // Stays -1 until a non-select run reads the change counts.
    std::int64_t rowsAffected = -1;

    // The statement's own transaction wins; otherwise the connection's default one is used.
    FbTransaction* effectiveTr() const { return tr ? tr : (db ? db->d_->defaultTr : nullptr); }
    // Resets the row state even when no cursor is open, so a singleton result from execute2 is
    // discarded too.
    void closeCursor() noexcept {
        if (cursorOpen && stmt) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &stmt, DSQL_close);
        }
        cursorOpen = false;
        hasRow = false;
        atEof = true;
        rowNo = 0;
    }
    // Dropping the handle unprepares; the XSQLDA storage stays allocated and the next prepare
    // fills it again.
    void freeStatement() noexcept {
        closeCursor();
        if (stmt) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
            stmt = 0;
        }
        prepared = false;
        names.clear();
        upperNames.clear();
    }
    // Linear, case-insensitive lookup that returns the first match.
    int paramIndex(std::string_view name) const {
        for (std::size_t k = 0; k < params.size(); ++k)
            if (iequals(params[k].name, name))
                return static_cast<int>(k);
        return -1;
    }
    Param& param(std::string_view name) {
        const int k = paramIndex(name);
        if (k < 0)
            throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
        return params[static_cast<std::size_t>(k)];
    }
    Param& paramAt(int k) {
        if (k < 0 || k >= static_cast<int>(params.size()))
            throw EDatabaseError("Parameter index " + std::to_string(k) + " out of range");
        return params[static_cast<std::size_t>(k)];
    }
    // Checks against the prepared column names, so every field read throws before prepare.
    const XSQLVAR* var(int index) const {
        if (index < 0 || index >= static_cast<int>(names.size()))
            throw EDatabaseError("Field index " + std::to_string(index) + " out of range");
        return &out.get()->sqlvar[index];
    }
    // A column counts as null when no row is loaded or its indicator is negative.
    bool nullAt(const XSQLVAR* v) const { return !hasRow || ((v->sqltype & 1) && *v->sqlind < 0); }
    std::string blobText(const XSQLVAR* v) const;
    void fetch();
};

// ------------------------------------------------------------------------------------------
// FbConnection

FbConnection::FbConnection() : d_(std::make_unique<Impl>()) {}

FbConnection::FbConnection(std::string databaseName) : FbConnection() {
    d_->name = std::move(databaseName);
}

// Rolls back active transactions (release(false)) and detaches. It then clears the back-pointers
// of transactions and statements, so that destroying them later does not touch this object.
FbConnection::~FbConnection() noexcept {
    d_->release(false);
    if (d_->db) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &d_->db);
    }
    for (FbTransaction* t : d_->transactions)
        t->d_->db = nullptr;
    for (FbDsql* s : d_->statements)
        s->d_->db = nullptr;
}

void FbConnection::setDatabaseName(std::string name) {
    d_->name = std::move(name);
}
const std::string& FbConnection::databaseName() const {
    return d_->name;
}
std::vector<std::string>& FbConnection::params() {
    return d_->params;
}
const std::vector<std::string>& FbConnection::params() const {
    return d_->params;
}

// Returns the text after the first '=' of the first line whose trimmed key matches; the value is
// not trimmed, and the result is empty when no line matches.
std::string FbConnection::param(std::string_view name) const {
    for (const std::string& line : d_->params) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && iequals(trim(line.substr(0, eq)), name))
            return line.substr(eq + 1);
    }
    return {};
}

void FbConnection::setSqlDialect(int dialect) {
    d_->dialect = dialect;
}
int FbConnection::sqlDialect() const {
    return d_->dialect;
}
void FbConnection::setLoginPrompt(bool on) {
    d_->loginPrompt = on;
}
bool FbConnection::loginPrompt() const {
    return d_->loginPrompt;
}

// Adopts the transaction only when it has no connection yet; one already bound to another
// connection keeps that connection.
void FbConnection::setDefaultTransaction(FbTransaction* tr) {
    d_->defaultTr = tr;
    if (tr && !tr->defaultDatabase())
        tr->setDefaultDatabase(this);
}
FbTransaction* FbConnection::defaultTransaction() const {
    return d_->defaultTr;
}

// Builds the database parameter block from 'key=value' lines. Keys are trimmed and matched
// case-insensitively, and an unknown key throws. Text values carry a one-byte length, so they are
// limited to 255 bytes; user name, password and role are converted to single-byte text, while
// lc_ctype is only trimmed. Integer values take four bytes, low byte first, and atoi reads text
// that is not a number as 0.
std::string FbConnection::Impl::dpb(bool forCreate, int createDialect) const {
    std::string b(1, static_cast<char>(isc_dpb_version1));
    auto addText = [&b](char tag, std::string_view v) {
        if (v.size() > 255)
            throw EDatabaseError("Connection parameter too long");
        b.push_back(tag);
        b.push_back(static_cast<char>(v.size()));
        b.append(v);
    };
    auto addInt = [&b](char tag, unsigned v) {
        b.push_back(tag);
        b.push_back(4);
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    bool dialectGiven = false;
    for (const std::string& line : params) {
        const auto eq = line.find('=');
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        // Skips blank lines and lines that start with '='.
        if (key.empty())
            continue;
        if (key == "user_name")
            addText(isc_dpb_user_name, fbcharset::fromUtf8(value));
        else if (key == "password")
            addText(isc_dpb_password, fbcharset::fromUtf8(value));
        else if (key == "lc_ctype")
            addText(isc_dpb_lc_ctype, trim(value));
        else if (key == "sql_role_name")
            addText(isc_dpb_sql_role_name, fbcharset::fromUtf8(value));
        else if (key == "sql_dialect") {
            addInt(isc_dpb_sql_dialect, static_cast<unsigned>(std::atoi(value.c_str())));
            dialectGiven = true;
        } else if (key == "force_write")
            addInt(isc_dpb_force_write, static_cast<unsigned>(std::atoi(value.c_str())));
        else if (key == "num_buffers")
            addInt(isc_dpb_num_buffers, static_cast<unsigned>(std::atoi(value.c_str())));
        else
            throw EDatabaseError("DPB Constant (" + key + ") is unknown");
    }
    // A new database gets the requested dialect unless a sql_dialect line already set one, and its
    // character set is set to NONE.
    if (forCreate) {
        if (!dialectGiven)
            addInt(isc_dpb_sql_dialect, static_cast<unsigned>(createDialect));
        addText(isc_dpb_set_db_charset, "NONE");
    }
    return b;
}

// Frees statements first, so no cursor stays open while transactions end. Retaining actions count
// as their plain forms. When ending a transaction fails, the error is recorded, the transaction is
// rolled back and the loop goes on, so each active transaction is ended; only the first error text
// is kept.
std::optional<std::string> FbConnection::Impl::release(bool byDefaultAction) {
    std::optional<std::string> error;
    for (FbDsql* s : statements)
        s->d_->freeStatement();
    for (FbTransaction* t : transactions) {
        if (!t->inTransaction())
            continue;
        const TransactionAction a = t->defaultAction();
        const bool commit = byDefaultAction && (a == TransactionAction::Commit ||
                                                a == TransactionAction::CommitRetaining);
        try {
            t->d_->end(commit, false);
        } catch (const std::exception& e) {
            if (!error)
                error = e.what();
            if (t->d_->tr) {
                ISC_STATUS_ARRAY st;
                isc_rollback_transaction(st, &t->d_->tr);
                t->d_->tr = 0;
            }
        }
    }
    return error;
}

// Does nothing when already attached. The handle is stored only after a successful attach, so a
// failed attach leaves the connection unattached.
void FbConnection::connect() {
    if (d_->db)
        return;
    const std::string dpb = d_->dpb(false, d_->dialect);
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_attach_database(st, 0, d_->name.c_str(), &h, static_cast<short>(dpb.size()), dpb.data());
    check(st);
    d_->db = h;
}

// Unlike connect, this fails when a database is already open.
void FbConnection::createDatabase(int dialect) {
    if (d_->db)
        throw EDatabaseError("Database already open");
    const std::string dpb = d_->dpb(true, dialect);
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_create_database(st, 0, d_->name.c_str(), &h, static_cast<short>(dpb.size()), dpb.data(), 0);
    check(st);
    d_->db = h;
}

// Commits or rolls back each active transaction by its default action before detaching. The handle
// is cleared even when something failed, and the first error (from ending a transaction, otherwise
// from detaching) is thrown afterwards.
void FbConnection::disconnect() {
    if (!d_->db)
        return;
    std::optional<std::string> error = d_->release(true);
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &d_->db);
    if (failed(st)) {
        d_->db = 0; // the handle is of no further use either way
        if (!error)
            error = statusText(st);
    }
    d_->db = 0;
    if (error)
        throw EDatabaseError(*error);
}

// Rolls back active transactions before the drop; the handle is cleared only when the drop
// succeeds.
void FbConnection::dropDatabase() {
    if (!d_->db)
        throw EDatabaseError("Database not open");
    d_->release(false);
    ISC_STATUS_ARRAY st;
    isc_drop_database(st, &d_->db);
    check(st);
    d_->db = 0;
}

bool FbConnection::connected() const {
    return d_->db != 0;
}

// Runs the text in its own short write transaction, committed on success and rolled back on
// failure. It takes no parameters and touches none of the connection's transactions.
void FbConnection::executeImmediate(std::string_view sql) {
    if (!d_->db)
        throw EDatabaseError("Database not open");
    const std::string text = fbcharset::fromUtf8(sql);
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    isc_start_transaction(st, &tr, 1, &d_->db, static_cast<unsigned short>(sizeof tpb), tpb);
    check(st);
    isc_dsql_execute_immediate(st, &d_->db, &tr, static_cast<unsigned short>(text.size()),
                               text.c_str(), static_cast<unsigned short>(d_->dialect), nullptr);
    if (failed(st)) {
        const std::string msg = statusText(st);
        // Rolls back with a separate status vector, so the error that is thrown is the one from
        // execution.
        ISC_STATUS_ARRAY st2;
        isc_rollback_transaction(st2, &tr);
        throw EDatabaseError(msg);
    }
    isc_commit_transaction(st, &tr);
    check(st);
}

// ------------------------------------------------------------------------------------------
// FbTransaction

FbTransaction::FbTransaction() : d_(std::make_unique<Impl>()) {
    d_->self = this;
}

// Closes the cursors of statements running on it and rolls back when active. It then unlinks
// itself from its statements and its connection, and stops being the connection's default.
FbTransaction::~FbTransaction() noexcept {
    if (d_->tr) {
        d_->closeCursors();
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &d_->tr);
        d_->tr = 0;
    }
    for (FbDsql* s : d_->statements)
        s->d_->tr = nullptr;
    if (d_->db) {
        auto& v = d_->db->d_->transactions;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        if (d_->db->d_->defaultTr == this)
            d_->db->d_->defaultTr = nullptr;
    }
}

std::vector<std::string>& FbTransaction::params() {
    return d_->params;
}
const std::vector<std::string>& FbTransaction::params() const {
    return d_->params;
}
void FbTransaction::setDefaultAction(TransactionAction a) {
    d_->action = a;
}
TransactionAction FbTransaction::defaultAction() const {
    return d_->action;
}
FbConnection* FbTransaction::defaultDatabase() const {
    return d_->db;
}
bool FbTransaction::inTransaction() const {
    return d_->tr != 0;
}

// Moves the transaction from one connection's list to another's; this is refused while it is
// active, because its handle belongs to the old attachment.
void FbTransaction::setDefaultDatabase(FbConnection* db) {
    if (db == d_->db)
        return;
    if (d_->tr)
        throw EDatabaseError("Cannot change the database of an active transaction");
    if (d_->db) {
        auto& v = d_->db->d_->transactions;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    d_->db = db;
    if (db)
        db->d_->transactions.push_back(this);
}

// Builds the transaction parameter block from one keyword per line, trimmed and case-insensitive.
// Blank lines are skipped and unknown words throw; with no lines the block holds only the version
// byte.
std::string FbTransaction::Impl::tpb() const {
    std::string b(1, static_cast<char>(isc_tpb_version3));
    for (const std::string& p : params) {
        const std::string w = lower(trim(p));
        if (w.empty())
            continue;
        if (w == "read_committed")
            b.push_back(isc_tpb_read_committed);
        else if (w == "rec_version")
            b.push_back(isc_tpb_rec_version);
        else if (w == "no_rec_version")
            b.push_back(isc_tpb_no_rec_version);
        else if (w == "nowait")
            b.push_back(isc_tpb_nowait);
        else if (w == "wait")
            b.push_back(isc_tpb_wait);
        else if (w == "read")
            b.push_back(isc_tpb_read);
        else if (w == "write")
            b.push_back(isc_tpb_write);
        else if (w == "concurrency")
            b.push_back(isc_tpb_concurrency);
        else if (w == "consistency")
            b.push_back(isc_tpb_consistency);
        else
            throw EDatabaseError("TPB Constant (" + w + ") is unknown");
    }
    return b;
}

// Closes the cursors of statements on the connection that run under this transaction, whether
// bound to it or falling back to it as the default.
void FbTransaction::Impl::closeCursors() {
    if (!db)
        return;
    for (FbDsql* s : db->d_->statements)
        if (s->d_->effectiveTr() == self)
            s->d_->closeCursor();
}

// Shared by commit, rollback and their retaining forms. Cursors are closed first only when the
// transaction ends for good; a retaining end keeps both the handle and the open cursors. The
// handle is cleared only after success, so a failed end leaves the transaction active.
void FbTransaction::Impl::end(bool commit, bool retaining) {
    if (!tr)
        throw EDatabaseError("Transaction is not active");
    if (!retaining)
        closeCursors();
    ISC_STATUS_ARRAY st;
    if (commit && retaining)
        isc_commit_retaining(st, &tr);
    else if (commit)
        isc_commit_transaction(st, &tr);
    else if (retaining)
        isc_rollback_retaining(st, &tr);
    else
        isc_rollback_transaction(st, &tr);
    check(st);
    if (!retaining)
        tr = 0;
}

void FbTransaction::start() {
    if (d_->tr)
        throw EDatabaseError("Transaction is already active");
    if (!d_->db || !d_->db->connected())
        throw EDatabaseError("Database not open");
    // Builds the block before the call, so a bad parameter line throws before anything starts.
    const std::string tpb = d_->tpb();
    ISC_STATUS_ARRAY st;
    isc_tr_handle h = 0;
    isc_start_transaction(st, &h, 1, &d_->db->d_->db, static_cast<unsigned short>(tpb.size()),
                          tpb.data());
    check(st);
    d_->tr = h;
}

void FbTransaction::commit() {
    d_->end(true, false);
}
void FbTransaction::commitRetaining() {
    d_->end(true, true);
}
void FbTransaction::rollback() {
    d_->end(false, false);
}
void FbTransaction::rollbackRetaining() {
    d_->end(false, true);
}

// A retaining default action also ends the transaction without retaining here, as release does.
void FbTransaction::endTransaction() {
    const TransactionAction a = d_->action;
    d_->end(a == TransactionAction::Commit || a == TransactionAction::CommitRetaining, false);
}

// ------------------------------------------------------------------------------------------
// FbDsql

FbDsql::FbDsql() : d_(std::make_unique<Impl>()) {}

// Binds the connection, then the transaction, then parses the SQL; tr may be null to use the
// connection's default.
FbDsql::FbDsql(FbConnection& db, FbTransaction* tr, std::string sql) : FbDsql() {
    setDatabase(&db);
    setTransaction(tr);
    setSQL(std::move(sql));
}

FbDsql::~FbDsql() noexcept {
    d_->freeStatement();
    if (d_->db) {
        auto& v = d_->db->d_->statements;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    if (d_->tr) {
        auto& v = d_->tr->d_->statements;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

// Changing the connection drops the prepared statement, which belongs to the old attachment.
void FbDsql::setDatabase(FbConnection* db) {
    if (db == d_->db)
        return;
    d_->freeStatement();
    if (d_->db) {
        auto& v = d_->db->d_->statements;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    d_->db = db;
    if (db)
        db->d_->statements.push_back(this);
}
FbConnection* FbDsql::database() const {
    return d_->db;
}

// Changing the transaction only closes the cursor; the prepared statement stays usable.
void FbDsql::setTransaction(FbTransaction* tr) {
    if (tr == d_->tr)
        return;
    d_->closeCursor();
    if (d_->tr) {
        auto& v = d_->tr->d_->statements;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    d_->tr = tr;
    if (tr)
        tr->d_->statements.push_back(this);
}
FbTransaction* FbDsql::transaction() const {
    return d_->tr;
}

// Replacing the SQL unprepares the statement and resets every parameter to null. Markers with the
// same name (case-insensitive) share one Param: for markers a, b, A, params holds a and b, and
// positionOf is {0, 1, 0}.
void FbDsql::setSQL(std::string text) {
    d_->freeStatement();
    d_->sql = std::move(text);
    d_->rw = rewriteNamedParams(d_->sql);
    d_->params.clear();
    d_->positionOf.clear();
    for (const std::string& n : d_->rw.names) {
        int k = d_->paramIndex(n);
        if (k < 0) {
            k = static_cast<int>(d_->params.size());
            d_->params.push_back(Param{});
            d_->params.back().name = n;
        }
        d_->positionOf.push_back(k);
    }
}
const std::string& FbDsql::sql() const {
    return d_->sql;
}
const std::string& FbDsql::preparedSql() const {
    return d_->rw.text;
}

std::vector<std::string> FbDsql::paramNames() const {
    std::vector<std::string> v;
    for (const Param& p : d_->params)
        v.push_back(p.name);
    return v;
}
bool FbDsql::hasParam(std::string_view name) const {
    return d_->paramIndex(name) >= 0;
}

bool FbDsql::prepared() const {
    return d_->prepared;
}
void FbDsql::unprepare() {
    d_->freeStatement();
}

// Needs an open connection and an active effective transaction. It allocates the handle, prepares
// with room for 20 columns and describes again when sqld shows more, does the same for the
// parameters, reads the statement type and lays out the output buffers. On any failure the handle
// is dropped and prepared stays false.
void FbDsql::prepare() {
    if (d_->prepared)
        return;
    Impl& d = *d_;
    if (!d.db || !d.db->connected())
        throw EDatabaseError("Database not open");
    FbTransaction* t = d.effectiveTr();
    if (!t || !t->inTransaction())
        throw EDatabaseError("Transaction is not active");
    if (trim(d.sql).empty())
        throw EDatabaseError("Empty query");
    ISC_STATUS_ARRAY st;
    isc_stmt_handle h = 0;
    isc_dsql_allocate_statement(st, &d.db->d_->db, &h);
    check(st);
    d.stmt = h;
    try {
        const std::string text = fbcharset::fromUtf8(d.rw.text);
        const auto dialect = static_cast<unsigned short>(d.db->sqlDialect());
        d.out.resize(20);
        isc_dsql_prepare(st, &t->d_->tr, &d.stmt, static_cast<unsigned short>(text.size()),
                         text.c_str(), dialect, d.out.get());
        check(st);
        if (d.out.get()->sqld > d.out.get()->sqln) {
            d.out.resize(d.out.get()->sqld);
            isc_dsql_describe(st, &d.stmt, dialect, d.out.get());
            check(st);
        }
        // Starts with one slot per marker, not per distinct name.
        d.in.resize(std::max<int>(1, static_cast<int>(d.positionOf.size())));
        isc_dsql_describe_bind(st, &d.stmt, dialect, d.in.get());
        check(st);
        if (d.in.get()->sqld > d.in.get()->sqln) {
            d.in.resize(d.in.get()->sqld);
            isc_dsql_describe_bind(st, &d.stmt, dialect, d.in.get());
            check(st);
        }
        // Statement type.
        const char item = isc_info_sql_stmt_type;
        char info[16] = {};
        isc_dsql_sql_info(st, &d.stmt, 1, &item, sizeof info, info);
        check(st);
        d.stmtType = 0;
        // The reply is an item byte, a two-byte length, then the value; stmtType stays 0 when the
        // item is missing.
        if (info[0] == isc_info_sql_stmt_type) {
            const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
            d.stmtType = static_cast<int>(isc_vax_integer(info + 3, len));
        }
        // Output buffers: one block, each value 8-aligned, indicators after.
        XSQLDA* o = d.out.get();
        std::size_t size = 0;
        std::vector<std::size_t> offs(static_cast<std::size_t>(o->sqld));
        for (int k = 0; k < o->sqld; ++k) {
            XSQLVAR& v = o->sqlvar[k];
            std::size_t len = static_cast<std::size_t>(v.sqllen);
            if ((v.sqltype & ~1) == SQL_VARYING)
                len += 2;
            offs[static_cast<std::size_t>(k)] = size;
            // Each value is rounded up to a multiple of 8, so every column starts 8-aligned;
            // VARYING values also get room for their two-byte length. Example: a VARYING of sqllen
            // 10 needs 12 bytes and takes 16.
            size += (len + 7) / 8 * 8;
        }
        const std::size_t indBase = size;
        // One 8-byte slot per null indicator follows the values.
        size += static_cast<std::size_t>(o->sqld) * 8;
        // The extra element covers the remainder of the integer division.
        d.outData.assign(size / sizeof(std::max_align_t) + 1, {});
        char* base = reinterpret_cast<char*>(d.outData.data());
        d.names.clear();
        d.upperNames.clear();
        for (int k = 0; k < o->sqld; ++k) {
            XSQLVAR& v = o->sqlvar[k];
            v.sqldata = base + offs[static_cast<std::size_t>(k)];
            v.sqlind =
                reinterpret_cast<ISC_SHORT*>(base + indBase + 8 * static_cast<std::size_t>(k));
            // With the nullable flag forced on, the server always fills sqlind, which nullAt
            // reads.
            v.sqltype |= 1; // always receive the null indicator
            d.names.emplace_back(v.aliasname, static_cast<std::size_t>(v.aliasname_length));
        }
    } catch (...) {
        ISC_STATUS_ARRAY st2;
        isc_dsql_free_statement(st2, &d.stmt, DSQL_drop);
        d.stmt = 0;
        throw;
    }
    d.prepared = true;
}

// Splits the day count into whole days and ten-thousandths of a second, then shifts the days to
// the ISC day origin. Example: 1.5 gives date 1 + 15018 and time 432000000. A fraction that rounds
// up to a full day carries into the next date with time 0.
void FbDsql::setParamDate(std::string_view name, TDateTime value) {
    Param& p = d_->param(name);
    const double days = value.value();
    double whole = std::floor(days);
    auto units = static_cast<std::int64_t>(std::llround((days - whole) * kTimeUnitsPerDay));
    if (units >= static_cast<std::int64_t>(kTimeUnitsPerDay)) {
        whole += 1;
        units = 0;
    }
    p.type = SQL_TIMESTAMP;
    p.ts.timestamp_date = static_cast<ISC_DATE>(whole) + kDaysFrom1858To1899;
    p.ts.timestamp_time = static_cast<ISC_TIME>(units);
    p.ind = 0;
}

namespace {

// Integers are bound as INT64 with scale 0, whatever the column was described as.
void putInteger(Param& p, std::int64_t value) {
    p.type = SQL_INT64;
    p.i = value;
    p.scale = 0;
    p.ind = 0;
}
// Stores the text already converted to single-byte, so run can point straight at it.
void putText(Param& p, std::string_view utf8) {
    p.type = SQL_TEXT;
    p.text = fbcharset::fromUtf8(utf8);
    p.ind = 0;
}
void putNull(Param& p) {
    p.type = SQL_NULL;
    p.ind = -1;
}

} // namespace

int FbDsql::paramIndex(std::string_view name) const {
    return d_->paramIndex(name);
}
void FbDsql::setParamIntegerAt(int k, std::int64_t value) {
    putInteger(d_->paramAt(k), value);
}
void FbDsql::setParamTextAt(int k, std::string_view utf8) {
    putText(d_->paramAt(k), utf8);
}
void FbDsql::setParamNullAt(int k) {
    putNull(d_->paramAt(k));
}

void FbDsql::setParamInteger(std::string_view name, std::int64_t value) {
    putInteger(d_->param(name), value);
}

// The Currency raw value is bound as an INT64 with scale -4, that is, with four decimal places.
void FbDsql::setParamCurrency(std::string_view name, Currency value) {
    Param& p = d_->param(name);
    p.type = SQL_INT64;
    p.i = value.raw();
    p.scale = -4;
    p.ind = 0;
}

void FbDsql::setParamText(std::string_view name, std::string_view utf8) {
    putText(d_->param(name), utf8);
}

void FbDsql::setParamNull(std::string_view name) {
    putNull(d_->param(name));
}

// Dispatches on the variant's alternative; anything that is not null, text, an integer or a date
// is taken as Currency.
void FbDsql::setParam(std::string_view name, const Value& value) {
    if (std::holds_alternative<std::monostate>(value))
        setParamNull(name);
    else if (const auto* s = std::get_if<std::string>(&value))
        setParamText(name, *s);
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        setParamInteger(name, *i);
    else if (const auto* t = std::get_if<TDateTime>(&value))
        setParamDate(name, *t);
    else
        setParamCurrency(name, std::get<Currency>(value));
}

int FbDsql::fieldCount() const {
    return static_cast<int>(d_->names.size());
}
const std::string& FbDsql::fieldName(int index) const {
    // Called only for its range check.
    d_->var(index);
    return d_->names[static_cast<std::size_t>(index)];
}
std::vector<std::string> FbDsql::fieldNames() const {
    return d_->names;
}

int FbDsql::fieldIndex(std::string_view name) const {
    for (std::size_t k = 0; k < d_->names.size(); ++k)
        if (iequals(d_->names[k], name))
            return static_cast<int>(k);
    return -1;
}
bool FbDsql::findField(std::string_view name) const {
    return fieldIndex(name) >= 0;
}

namespace {
// A name lookup that throws instead of returning -1; every by-name accessor goes through it.
int need(const FbDsql& q, std::string_view name) {
    const int k = q.fieldIndex(name);
    if (k < 0)
        throw EDatabaseError("Field '" + std::string(name) + "' not found");
    return k;
}

// Reads the raw unscaled integer at the column's own width, leaving callers to apply sqlscale;
// other types read as 0.
std::int64_t scaledInt(const XSQLVAR* v) {
    switch (v->sqltype & ~1) {
    case SQL_SHORT: {
        ISC_SHORT x;
        std::memcpy(&x, v->sqldata, sizeof x);
        return x;
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, v->sqldata, sizeof x);
        return x;
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, v->sqldata, sizeof x);
        return x;
    }
    case SQL_BOOLEAN:
        return static_cast<unsigned char>(v->sqldata[0]) != 0;
    default:
        return 0;
    }
}

// Anything other than FLOAT is read as an eight-byte double.
double floatValue(const XSQLVAR* v) {
    if ((v->sqltype & ~1) == SQL_FLOAT) {
        float f;
        std::memcpy(&f, v->sqldata, sizeof f);
        return f;
    }
    double d;
    std::memcpy(&d, v->sqldata, sizeof d);
    return d;
}

// Converts ISC day and time units to TDateTime days; a DATE has no fraction, and a TIME has day 0.
TDateTime dateValue(const XSQLVAR* v) {
    switch (v->sqltype & ~1) {
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, v->sqldata, sizeof ts);
        return TDateTime(static_cast<double>(ts.timestamp_date - kDaysFrom1858To1899) +
                         static_cast<double>(ts.timestamp_time) / kTimeUnitsPerDay);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, v->sqldata, sizeof d);
        return TDateTime(static_cast<double>(d - kDaysFrom1858To1899));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, v->sqldata, sizeof t);
        return TDateTime(static_cast<double>(t) / kTimeUnitsPerDay);
    }
    default:
        return TDateTime();
    }
}

// Groups column types by how the as... readers convert them.
enum class Kind { Text, Integer, Float, Date, Blob, Other };

Kind kindOf(const XSQLVAR* v) {
    switch (v->sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return Kind::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_BOOLEAN:
        return Kind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Kind::Float;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return Kind::Date;
    case SQL_BLOB:
        return Kind::Blob;
    default:
        return Kind::Other;
    }
}

// VARYING values carry a two-byte length prefix, and fixed CHAR values are padded with spaces,
// which are trimmed here. The bytes stay in the database encoding.
std::string rawText(const XSQLVAR* v) {
    if ((v->sqltype & ~1) == SQL_VARYING) {
        ISC_SHORT len;
        std::memcpy(&len, v->sqldata, sizeof len);
        return std::string(v->sqldata + 2, static_cast<std::size_t>(len));
    }
    std::size_t len = static_cast<std::size_t>(v->sqllen);
    while (len > 0 && v->sqldata[len - 1] == ' ')
        --len;
    return std::string(v->sqldata, len);
}

// Appends the time only when hours, minutes or seconds are nonzero, so milliseconds alone are
// dropped.
std::string dateText(TDateTime t) {
    std::string s = DateToStr(t);
    int h, m, sec, ms;
    t.decodeTime(h, m, sec, ms);
    if (h || m || sec)
        s += " " + twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(sec);
    return s;
}

// Accepts an optional sign and at most 18 digits, so the value always fits in int64. Anything
// else, empty text included, throws EConvertError.
std::int64_t parseInteger(const std::string& text) {
    const std::string t = trim(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        neg = t[i++] == '-';
    if (i == t.size() || t.size() - i > 18)
        throw EConvertError("'" + text + "' is not a valid integer value");
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            throw EConvertError("'" + text + "' is not a valid integer value");
        v = v * 10 + (t[i] - '0');
    }
    return neg ? -v : v;
}

// Accepts a decimal comma as well as a point, and the whole trimmed text must be consumed.
double parseFloat(const std::string& text) {
    std::string t = trim(text);
    std::replace(t.begin(), t.end(), ',', '.');
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size())
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return d;
}
} // namespace

// Reads the blob in 8 KB segments under the effective transaction. isc_segment marks a partial
// segment, and reading goes on. The loop stops at the end of the blob or on an error, and only an
// error other than end of blob throws, after the blob is closed.
std::string FbDsql::Impl::blobText(const XSQLVAR* v) const {
    FbTransaction* t = effectiveTr();
    if (!db || !db->connected() || !t || !t->inTransaction())
        throw EDatabaseError("Transaction is not active");
    ISC_QUAD id;
    std::memcpy(&id, v->sqldata, sizeof id);
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    isc_open_blob2(st, &db->d_->db, &t->d_->tr, &blob, &id, 0, nullptr);
    check(st);
    std::string bytes;
    char seg[8192];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(st, &blob, &got, sizeof seg, seg);
        if (r != 0 && r != isc_segment)
            break;
        bytes.append(seg, got);
    }
    const bool bad = failed(st) && st[1] != isc_segstr_eof;
    const std::string msg = bad ? statusText(st) : std::string();
    ISC_STATUS_ARRAY st2;
    isc_close_blob(st2, &blob);
    if (bad)
        throw EDatabaseError(msg);
    return bytes;
}

bool FbDsql::isNull(int index) const {
    return d_->nullAt(d_->var(index));
}

// Text and blobs come back as UTF-8, scaled integers with a decimal comma; nulls and unknown types
// give empty text.
std::string FbDsql::asString(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return {};
    switch (kindOf(v)) {
    case Kind::Text:
        return fbcharset::toUtf8(rawText(v));
    case Kind::Integer:
        return decimalText(scaledInt(v), v->sqlscale);
    case Kind::Float:
        return doubleText(floatValue(v));
    case Kind::Date:
        return dateText(dateValue(v));
    case Kind::Blob:
        return fbcharset::toUtf8(d_->blobText(v));
    default:
        return {};
    }
}

// Scaled integers are rounded half away from zero, so 12.5 stored as 125 with scale -1 gives 13.
// Dates give their whole day count, and text is parsed and throws when it is not an integer. Null
// gives 0.
std::int64_t FbDsql::asInteger(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return 0;
    switch (kindOf(v)) {
    case Kind::Integer:
        return v->sqlscale >= 0 ? scaledInt(v) * pow10(v->sqlscale)
                                : divRound(scaledInt(v), pow10(-v->sqlscale));
    case Kind::Float:
        return std::llround(floatValue(v));
    case Kind::Date:
        return static_cast<std::int64_t>(std::floor(dateValue(v).value()));
    case Kind::Text:
    case Kind::Blob:
        return parseInteger(asString(index));
    default:
        return 0;
    }
}

// Currency has four decimals, so a scaled integer is rescaled to -4. Example: 123.45 (12345, scale
// -2) becomes raw 1234500; 1234567 with scale -6 is divided by 100 with rounding, giving 12346.
Currency FbDsql::asCurrency(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return Currency();
    switch (kindOf(v)) {
    case Kind::Integer: {
        const int scale = v->sqlscale;
        const std::int64_t x = scaledInt(v);
        return scale >= -4 ? Currency::fromRaw(x * pow10(4 + scale))
                           : Currency::fromRaw(divRound(x, pow10(-4 - scale)));
    }
    case Kind::Float:
        return Currency::fromDouble(floatValue(v));
    case Kind::Date:
        return Currency::fromDouble(dateValue(v).value());
    case Kind::Text:
    case Kind::Blob:
        return Currency::fromDouble(parseFloat(asString(index)));
    default:
        return Currency();
    }
}

// Integers are rounded first and read as a day count; text goes through StrToDate.
TDateTime FbDsql::asDateTime(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return TDateTime();
    switch (kindOf(v)) {
    case Kind::Date:
        return dateValue(v);
    case Kind::Integer:
        return TDateTime(static_cast<double>(asInteger(index)));
    case Kind::Float:
        return TDateTime(floatValue(v));
    case Kind::Text:
    case Kind::Blob:
        return StrToDate(trim(asString(index)));
    default:
        return TDateTime();
    }
}

bool FbDsql::isFloatingPoint(int index) const {
    return kindOf(d_->var(index)) == Kind::Float;
}

double FbDsql::asDouble(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return 0.0;
    switch (kindOf(v)) {
    case Kind::Integer:
        // Divides by 10 to the power of minus the scale, so scale -2 divides by 100 and a positive
        // scale multiplies.
        return static_cast<double>(scaledInt(v)) / std::pow(10.0, -v->sqlscale);
    case Kind::Float:
        return floatValue(v);
    case Kind::Date:
        return dateValue(v).value();
    case Kind::Text:
    case Kind::Blob:
        return parseFloat(asString(index));
    default:
        return 0.0;
    }
}

// Scale-0 integers come back as int64, while scaled integers and floats come back as Currency.
Value FbDsql::value(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return {};
    switch (kindOf(v)) {
    case Kind::Text:
    case Kind::Blob:
        return asString(index);
    case Kind::Integer:
        if (v->sqlscale == 0)
            return scaledInt(v);
        return asCurrency(index);
    case Kind::Float:
        return asCurrency(index);
    case Kind::Date:
        return dateValue(v);
    default:
        return {};
    }
}

bool FbDsql::isNull(std::string_view name) const {
    return isNull(need(*this, name));
}
std::string FbDsql::asString(std::string_view name) const {
    return asString(need(*this, name));
}
std::int64_t FbDsql::asInteger(std::string_view name) const {
    return asInteger(need(*this, name));
}
Currency FbDsql::asCurrency(std::string_view name) const {
    return asCurrency(need(*this, name));
}
TDateTime FbDsql::asDateTime(std::string_view name) const {
    return asDateTime(need(*this, name));
}
double FbDsql::asDouble(std::string_view name) const {
    return asDouble(need(*this, name));
}
Value FbDsql::value(std::string_view name) const {
    return value(need(*this, name));
}

bool FbDsql::eof() const {
    return d_->atEof;
}
// Also true for a singleton result from execute2, which has no cursor.
bool FbDsql::active() const {
    return d_->cursorOpen || d_->hasRow;
}
std::int64_t FbDsql::rowsAffected() const {
    return d_->rowsAffected;
}

// Loads the next row into the out buffers and counts it.
void FbDsql::Impl::fetch() {
    if (!cursorOpen) {
        // A singleton result (procedure outputs) has one row only.
        hasRow = false;
        atEof = true;
        return;
    }
    ISC_STATUS_ARRAY st;
    const ISC_STATUS r =
        isc_dsql_fetch(st, &stmt, static_cast<unsigned short>(db->sqlDialect()), out.get());
    // A fetch that returns 100 has reached the end of the cursor.
    if (r == 100) {
        atEof = true; // the last row stays in the buffers
        return;
    }
    check(st);
    hasRow = true;
    atEof = false;
    ++rowNo;
}

// Does nothing once at the end; after a singleton result the first call ends it.
void FbDsql::next() {
    if (d_->atEof)
        return;
    d_->fetch();
}

void FbDsql::close() {
    d_->closeCursor();
}

// Prepares if needed, drops any earlier result, binds every described parameter and executes. A
// select opens a cursor and loads the first row, so eof() is already true on an empty result.
// Other statements run through execute2, which fills the output buffers at once when the statement
// returns values, and then the change counts are read.
void FbDsql::run() {
    Impl& d = *d_;
    prepare();
    d.closeCursor();
    d.rowsAffected = -1;
    FbTransaction* t = d.effectiveTr();
    if (!t || !t->inTransaction())
        throw EDatabaseError("Transaction is not active");
    XSQLDA* in = d.in.get();
    for (int k = 0; k < in->sqld; ++k) {
        XSQLVAR& v = in->sqlvar[k];
        const auto pos = static_cast<std::size_t>(k);
        // Matches markers to values by position through positionOf; a described slot past the
        // markers is bound as null.
        Param* p = pos < d.positionOf.size()
                       ? &d.params[static_cast<std::size_t>(d.positionOf[pos])]
                       : nullptr;
        // Unset parameters are sent as null through one shared indicator holding -1.
        if (!p || p->type == SQL_NULL) {
            static ISC_SHORT nullInd = -1;
            v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
            v.sqlind = &nullInd;
            continue;
        }
        // Retypes each XSQLVAR to its Param's type and points it at the Param's storage, so the
        // Params must not change before the execute call.
        v.sqlind = &p->ind;
        v.sqlscale = 0;
        switch (p->type) {
        case SQL_TIMESTAMP:
            v.sqltype = SQL_TIMESTAMP | 1;
            v.sqllen = sizeof(ISC_TIMESTAMP);
            v.sqldata = reinterpret_cast<ISC_SCHAR*>(&p->ts);
            break;
        case SQL_INT64:
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = sizeof(ISC_INT64);
            v.sqlscale = p->scale;
            v.sqldata = reinterpret_cast<ISC_SCHAR*>(&p->i);
            break;
        default: {
            // Text bound to a slot not described as text has its subtype cleared.
            const int described = v.sqltype & ~1;
            if (described != SQL_TEXT && described != SQL_VARYING)
                v.sqlsubtype = 0;
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = static_cast<ISC_SHORT>(p->text.size());
            v.sqldata = p->text.data();
            break;
        }
        }
    }
    ISC_STATUS_ARRAY st;
    const auto dialect = static_cast<unsigned short>(d.db->sqlDialect());
    const bool isSelect =
        d.stmtType == isc_info_sql_stmt_select || d.stmtType == isc_info_sql_stmt_select_for_upd;
    if (isSelect) {
        isc_dsql_execute(st, &t->d_->tr, &d.stmt, dialect, in);
        check(st);
        d.cursorOpen = true;
        d.fetch();
        return;
    }
    // Passes the out buffers only when the statement has result columns.
    XSQLDA* outDa = d.out.get()->sqld > 0 ? d.out.get() : nullptr;
    isc_dsql_execute2(st, &t->d_->tr, &d.stmt, dialect, in, outDa);
    check(st);
    if (outDa) {
        d.hasRow = true;
        d.atEof = false;
        d.rowNo = 1;
    }
    // Rows changed, for insert/update/delete.
    const char item = isc_info_sql_records;
    char info[64] = {};
    isc_dsql_sql_info(st, &d.stmt, 1, &item, sizeof info, info);
    // The reply is the item byte and a two-byte length, then clusters of kind byte, two-byte
    // length and value; the insert, update and delete counts are summed. A failure here leaves
    // rowsAffected at -1 and does not throw.
    if (!failed(st) && info[0] == isc_info_sql_records) {
        std::int64_t total = 0;
        const char* p = info + 3;
        while (*p != isc_info_end && p < info + sizeof info - 3) {
            const char kind = *p++;
            const short len = static_cast<short>(isc_vax_integer(p, 2));
            p += 2;
            const auto n = isc_vax_integer(p, len);
            p += len;
            if (kind == isc_info_req_update_count || kind == isc_info_req_delete_count ||
                kind == isc_info_req_insert_count)
                total += n;
        }
        d.rowsAffected = total;
    }
}

// ------------------------------------------------------------------------------------------
// FbQuery, FbStatement

void FbQuery::open() {
    if (active())
        return; // as the original: an open query is not read again
    run();
}

// An inactive query is simply run. An active one is rerun only when the cursor has moved past the
// first row or reached the end; when only the first row has been fetched, that row is kept.
void FbQuery::first() {
    if (!active()) {
        run();
        return;
    }
    if (d_->rowNo > 1 || (d_->atEof && d_->rowNo > 0))
        run();
}

namespace {
// The same alternatives compare directly, and null matches only null. An integer and a Currency
// compare as Currency, and an integer matches text equal to its decimal form in either direction;
// other mixes are unequal.
bool equalValue(const Value& field, const Value& wanted) {
    if (field.index() == wanted.index())
        return field == wanted;
    if (std::holds_alternative<std::monostate>(field) ||
        std::holds_alternative<std::monostate>(wanted))
        return false;
    // Mixed kinds: compare numerically where both are numbers.
    auto num = [](const Value& v, Currency& out) {
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return out = Currency::fromInt(*i), true;
        if (const auto* c = std::get_if<Currency>(&v))
            return out = *c, true;
        return false;
    };
    Currency a, b;
    if (num(field, a) && num(wanted, b))
        return a == b;
    if (const auto* s = std::get_if<std::string>(&wanted)) {
        if (const auto* i = std::get_if<std::int64_t>(&field))
            return std::to_string(*i) == *s;
    }
    if (const auto* s = std::get_if<std::string>(&field)) {
        if (const auto* i = std::get_if<std::int64_t>(&wanted))
            return std::to_string(*i) == *s;
    }
    return false;
}
} // namespace

// Field names are separated by ';' and each one must exist; a count that differs from the values
// throws. The search starts from the first row and moves forward. On a match the cursor stays on
// that row; otherwise it ends at eof.
bool FbQuery::locate(std::string_view keyFields, const std::vector<Value>& values) {
    first();
    std::vector<int> idx;
    std::size_t start = 0;
    while (start <= keyFields.size()) {
        const std::size_t semi = std::min(keyFields.find(';', start), keyFields.size());
        const std::string name = trim(keyFields.substr(start, semi - start));
        // An empty name is kept only when another ';' follows it, so a trailing ';' is ignored
        // while 'a;;b' looks up an empty name and throws in need.
        if (!name.empty() || semi < keyFields.size())
            idx.push_back(need(*this, name));
        start = semi + 1;
    }
    if (idx.size() != values.size())
        throw EDatabaseError("Locate: " + std::to_string(idx.size()) + " fields, " +
                             std::to_string(values.size()) + " values");
    for (; !eof(); next()) {
        bool all = true;
        for (std::size_t k = 0; k < idx.size() && all; ++k)
            all = equalValue(value(idx[k]), values[k]);
        if (all)
            return true;
    }
    return false;
}

void FbStatement::execute() {
    run();
}

} // namespace ledrix
