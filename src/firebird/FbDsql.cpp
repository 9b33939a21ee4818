// FbDsql: binding to a connection and a transaction, preparing, executing, fetching.
#include "firebird/FbCharset.h"
#include "firebird/FbInternal.h"
#include "platform/Errors.h"

namespace ledrix {

using namespace fb;

// ------------------------------------------------------------------------------------------
// Binding

FbDsql::FbDsql() : d_(std::make_unique<Impl>()) {}

// The database is bound first, then the transaction, then the SQL, which needs neither.
FbDsql::FbDsql(FbConnection& db, FbTransaction* tr, std::string sql) : FbDsql() {
    setDatabase(&db);
    setTransaction(tr);
    setSQL(std::move(sql));
}

// Unlinking from both lists keeps the connection and the transaction from touching this statement
// after it is gone.
FbDsql::~FbDsql() noexcept {
    d_->freeStatement();
    if (d_->db)
        unlink(d_->db->d_->statements, d_.get());
    if (d_->tr)
        unlink(d_->tr->d_->statements, d_.get());
}

void FbDsql::setDatabase(FbConnection* db) {
    // Rebinding the same database keeps the prepared statement. A different one frees it, since a
    // statement handle belongs to one attachment.
    if (db == d_->db)
        return;
    d_->freeStatement();
    if (d_->db)
        unlink(d_->db->d_->statements, d_.get());
    d_->db = db;
    if (db)
        db->d_->statements.push_back(d_.get());
}
FbConnection* FbDsql::database() const {
    return d_->db;
}

void FbDsql::setTransaction(FbTransaction* tr) {
    if (tr == d_->tr)
        return;
    // Changing the transaction only closes the cursor; the prepared statement stays usable.
    d_->closeCursor();
    if (d_->tr)
        unlink(d_->tr->d_->statements, d_.get());
    d_->tr = tr;
    if (tr)
        tr->d_->statements.push_back(d_.get());
}
FbTransaction* FbDsql::transaction() const {
    return d_->tr;
}

FbTransaction& FbDsql::Impl::activeTr() const {
    // effectiveTr() is this statement's transaction or, when that is null, the connection's
    // default. It throws when there is none or it is not started.
    FbTransaction* t = effectiveTr();
    if (!t || !t->inTransaction())
        throw EDatabaseError("La transazione non è attiva");
    return *t;
}

// An error while freeing the cursor is ignored. The row state always ends as eof with row number
// 0.
void FbDsql::Impl::closeCursor() noexcept {
    if (cursorOpen && stmt) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, stmt.out(), DSQL_close);
    }
    cursorOpen = false;
    hasRow = false;
    atEof = true;
    rowNo = 0;
}

void FbDsql::Impl::freeStatement() noexcept {
    closeCursor();
    stmt.reset();
    prepared = false;
    names.clear();
}

// ------------------------------------------------------------------------------------------
// SQL text and preparing

void FbDsql::setSQL(std::string text) {
    d_->freeStatement();
    d_->sql = std::move(text);
    // params holds one entry per distinct name, and positionOf maps each '?' to its entry. For ":x
    // or :x and :y" the names are x,x,y, params is [x,y] and positionOf is [0,0,1].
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

bool FbDsql::prepared() const {
    return d_->prepared;
}

// The checks run in order: connection, active transaction, non-blank SQL. The handle is owned by
// the local h until every step has succeeded, so a failed prepare leaves no statement.
void FbDsql::prepare() {
    if (d_->prepared)
        return;
    Impl& d = *d_;
    if (!d.db || !d.db->connected())
        throw EDatabaseError("Il database non è aperto");
    FbTransaction& t = d.activeTr();
    if (trim(d.sql).empty())
        throw EDatabaseError("Istruzione SQL vuota");
    ISC_STATUS_ARRAY st;
    StatementHandle h;
    isc_dsql_allocate_statement(st, d.db->d_->db.out(), h.out());
    check(st);
    const std::string text = fbcharset::fromUtf8(d.rw.text);
    const auto dialect = static_cast<unsigned short>(d.db->sqlDialect());
    // A first guess of 20 output columns; describe() grows the area when the statement has more.
    d.out.resize(20);
    const std::uintptr_t attacco = d.db->d_->db.get();
    ChiamataSorvegliata chiamata(attacco);
    isc_dsql_prepare(st, t.d_->tr.out(), h.out(), static_cast<unsigned short>(text.size()),
                     text.c_str(), dialect, d.out.get());
    check(st, chiamata, attacco);
    d.stmt = std::move(h);
    try {
        // A failure in describe, type reading or allocation drops the statement and leaves
        // prepared false.
        d.describe(dialect);
        d.readStatementType();
        d.allocateOutput();
    } catch (...) {
        d.stmt.reset();
        d.names.clear();
        throw;
    }
    d.prepared = true;
}

void FbDsql::Impl::describe(unsigned short dialect) {
    ISC_STATUS_ARRAY st;
    // The prepare already filled sqld. With 25 columns, sqld 25 exceeds sqln 20, so the area is
    // resized and described again.
    if (out.get()->sqld > out.get()->sqln) {
        out.resize(out.get()->sqld);
        isc_dsql_describe(st, stmt.out(), dialect, out.get());
        check(st);
    }
    // At least one slot is kept even for a statement without parameters.
    in.resize(std::max<int>(1, static_cast<int>(positionOf.size())));
    isc_dsql_describe_bind(st, stmt.out(), dialect, in.get());
    check(st);
    if (in.get()->sqld > in.get()->sqln) {
        in.resize(in.get()->sqld);
        isc_dsql_describe_bind(st, stmt.out(), dialect, in.get());
        check(st);
    }
}

void FbDsql::Impl::readStatementType() {
    ISC_STATUS_ARRAY st;
    const char item = isc_info_sql_stmt_type;
    char info[16] = {};
    // The reply is the item byte, a 2-byte little-endian length, then the value. stmtType stays 0
    // when the item is absent.
    isc_dsql_sql_info(st, stmt.out(), 1, &item, sizeof info, info);
    check(st);
    stmtType = 0;
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
        stmtType = static_cast<int>(isc_vax_integer(info + 3, len));
    }
}

// Output buffers: one block, each value 8-aligned, indicators after.
void FbDsql::Impl::allocateOutput() {
    // With an INTEGER (4 bytes) and a VARCHAR(10) (10 + 2 length bytes = 12), the offsets are 0
    // and 8 and the data ends at 24. The indicators sit at 24 and 32, for 40 bytes in total.
    XSQLDA* o = out.get();
    std::size_t size = 0;
    std::vector<std::size_t> offs(static_cast<std::size_t>(o->sqld));
    for (int k = 0; k < o->sqld; ++k) {
        XSQLVAR& v = o->sqlvar[k];
        std::size_t len = static_cast<std::size_t>(v.sqllen);
        if ((v.sqltype & ~1) == SQL_VARYING)
            len += 2;
        offs[static_cast<std::size_t>(k)] = size;
        size += (len + 7) / 8 * 8;
    }
    const std::size_t indBase = size;
    size += static_cast<std::size_t>(o->sqld) * 8;
    // The +1 rounds the element count up, so the block always covers size.
    outData.assign(size / sizeof(std::max_align_t) + 1, {});
    char* base = reinterpret_cast<char*>(outData.data());
    names.clear();
    for (int k = 0; k < o->sqld; ++k) {
        XSQLVAR& v = o->sqlvar[k];
        v.sqldata = base + offs[static_cast<std::size_t>(k)];
        v.sqlind = reinterpret_cast<ISC_SHORT*>(base + indBase + 8 * static_cast<std::size_t>(k));
        // Setting the low type bit makes the server write the indicator even for NOT NULL columns.
        v.sqltype |= 1; // always receive the null indicator
        names.emplace_back(v.aliasname, static_cast<std::size_t>(v.aliasname_length));
    }
}

// ------------------------------------------------------------------------------------------
// Executing and fetching

void FbDsql::run() {
    prepare();
    d_->closeCursor();
    // Reset before executing, so a failed execute leaves the count unknown.
    d_->rowsAffected = -1;
    FbTransaction& t = d_->activeTr();
    d_->bindParams();
    d_->execute(t);
}

void FbDsql::Impl::execute(FbTransaction& t) {
    ISC_STATUS_ARRAY st;
    const auto dialect = static_cast<unsigned short>(db->sqlDialect());
    const bool isSelect =
        stmtType == isc_info_sql_stmt_select || stmtType == isc_info_sql_stmt_select_for_upd;
    const std::uintptr_t attacco = db->d_->db.get();
    ChiamataSorvegliata chiamata(attacco);
    // A SELECT opens a cursor and fetches row 1; rowsAffected stays -1 for it.
    if (isSelect) {
        isc_dsql_execute(st, t.d_->tr.out(), stmt.out(), dialect, in.get());
        check(st, chiamata, attacco);
        cursorOpen = true;
        fetch();
        return;
    }
    // A non-select with outputs, such as a procedure, gets its single row through execute2 without
    // a cursor. The next fetch() then reports eof.
    XSQLDA* outDa = out.get()->sqld > 0 ? out.get() : nullptr;
    isc_dsql_execute2(st, t.d_->tr.out(), stmt.out(), dialect, in.get(), outDa);
    check(st, chiamata, attacco);
    if (outDa) {
        hasRow = true;
        atEof = false;
        rowNo = 1;
    }
    readRowsAffected();
}

// Rows changed, for insert/update/delete; left unknown when the server does not say.
void FbDsql::Impl::readRowsAffected() {
    // Sub-items follow the 3 header bytes as kind, 2-byte length and value, until isc_info_end.
    // Only update, delete and insert counts are summed, so 2 rows updated gives 2.
    ISC_STATUS_ARRAY st;
    const char item = isc_info_sql_records;
    char info[64] = {};
    isc_dsql_sql_info(st, stmt.out(), 1, &item, sizeof info, info);
    if (failed(st) || info[0] != isc_info_sql_records)
        return;
    std::int64_t total = 0;
    const char* p = info + 3;
    // The bound stops the walk before a sub-item header could run past the buffer.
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
    rowsAffected = total;
}

void FbDsql::Impl::fetch() {
    if (!cursorOpen) {
        // A singleton result (procedure outputs) has one row only.
        hasRow = false;
        atEof = true;
        return;
    }
    ISC_STATUS_ARRAY st;
    const std::uintptr_t attacco = db->d_->db.get();
    ChiamataSorvegliata chiamata(attacco);
    const ISC_STATUS r =
        isc_dsql_fetch(st, stmt.out(), static_cast<unsigned short>(db->sqlDialect()), out.get());
    // 100 is the fetch result for no more rows. hasRow and rowNo are left as they were.
    if (r == 100) {
        atEof = true; // the last row stays in the buffers
        return;
    }
    check(st, chiamata, attacco);
    hasRow = true;
    atEof = false;
    ++rowNo;
}

bool FbDsql::eof() const {
    return d_->atEof;
}
bool FbDsql::active() const {
    // The single row of a procedure counts as active although no cursor is open.
    return d_->cursorOpen || d_->hasRow;
}
std::int64_t FbDsql::rowsAffected() const {
    return d_->rowsAffected;
}

void FbDsql::next() {
    // Past eof nothing is fetched, so the last row stays current.
    if (d_->atEof)
        return;
    d_->fetch();
}

void FbDsql::close() {
    d_->closeCursor();
}

} // namespace ledrix
