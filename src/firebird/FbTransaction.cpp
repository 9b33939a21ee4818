/*
 * Binds one engine transaction handle, kept in Impl, to at most one connection. The connection
 * lists the Impls of its transactions, and each statement's Impl may point back to one.
 * Destruction or rebinding removes those links on both sides. start() builds the parameter block
 * from the options and makes a watched client call. The four ways of ending all go through
 * Impl::end, which closes the cursors running in this transaction before a full end. Calls need
 * this order: setDefaultDatabase, connect the connection, start, then commit or rollback.
 */
#include "firebird/FbInternal.h"
#include "platform/Errors.h"

namespace ledrix {

using namespace fb;

FbTransaction::FbTransaction() : d_(std::make_unique<Impl>()) {}

// Cursors are closed before the handle is released so no statement fetches through a dead handle;
// afterwards statements bound to this transaction are detached and the connection drops it from
// its list and as its default.
FbTransaction::~FbTransaction() noexcept {
    if (d_->tr) {
        d_->closeCursors();
        d_->tr.reset();
    }
    for (FbDsql::Impl* s : d_->statements)
        s->tr = nullptr;
    if (d_->db) {
        unlink(d_->db->d_->transactions, d_.get());
        if (d_->db->d_->defaultTr == this)
            d_->db->d_->defaultTr = nullptr;
    }
}

void FbTransaction::setOptions(const TransactionOptions& options) {
    d_->options = options;
}
const TransactionOptions& FbTransaction::options() const {
    return d_->options;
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
    return static_cast<bool>(d_->tr);
}

// Rebinding the same connection is a no-op, and unlinking before relinking keeps exactly one entry
// of this transaction in a connection's list.
void FbTransaction::setDefaultDatabase(FbConnection* db) {
    if (db == d_->db)
        return;
    if (d_->tr)
        throw EDatabaseError("Il database di una transazione attiva non si può cambiare");
    if (d_->db)
        unlink(d_->db->d_->transactions, d_.get());
    d_->db = db;
    if (db)
        db->d_->transactions.push_back(d_.get());
}

// Only statements whose effective transaction is this one are closed, so cursors of other
// transactions on the same connection stay open.
void FbTransaction::Impl::closeCursors() {
    if (!db)
        return;
    for (FbDsql::Impl* s : db->d_->statements) {
        const FbTransaction* t = s->effectiveTr();
        if (t && t->d_.get() == this)
            s->closeCursor();
    }
}

// A retaining end keeps the handle and its cursors usable, so cursors are closed only for a full
// end.
void FbTransaction::Impl::end(bool commit, bool retaining) {
    if (!tr)
        throw EDatabaseError("La transazione non è attiva");
    if (!retaining)
        closeCursors();
    ISC_STATUS_ARRAY st;
    // Without a connected database the attachment is 0, and the watched call registers nothing.
    const std::uintptr_t attacco = db && db->connected() ? db->d_->db.get() : 0;
    ChiamataSorvegliata chiamata(attacco);
    if (commit && retaining)
        isc_commit_retaining(st, tr.out());
    else if (commit)
        isc_commit_transaction(st, tr.out());
    else if (retaining)
        isc_rollback_retaining(st, tr.out());
    else
        isc_rollback_transaction(st, tr.out());
    check(st, chiamata, attacco);
    // Reached only when check did not throw, so a failed end leaves the handle set and
    // inTransaction() true.
    if (!retaining)
        *tr.out() = 0;
}

void FbTransaction::start() {
    if (d_->tr)
        throw EDatabaseError("La transazione è già attiva");
    if (!d_->db || !d_->db->connected())
        throw EDatabaseError("Il database non è aperto");
    ISC_STATUS_ARRAY st;
    TransactionHandle h;
    const std::uintptr_t attacco = d_->db->d_->db.get();
    ChiamataSorvegliata chiamata(attacco);
    // The new handle goes into d_->tr only after check succeeds, so a failed start leaves the
    // transaction inactive.
    startTransaction(st, h.out(), d_->db->d_->db.out(), d_->options);
    check(st, chiamata, attacco);
    d_->tr = std::move(h);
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

// The retaining actions map to a full end here: CommitRetaining commits and RollbackRetaining
// rolls back.
void FbTransaction::endTransaction() {
    const TransactionAction a = d_->action;
    d_->end(a == TransactionAction::Commit || a == TransactionAction::CommitRetaining, false);
}

} // namespace ledrix
