/*
 * Implements one Firebird attachment. It builds the database parameter block from the "name=value"
 * lines, attaches to or creates the database under a ChiamataSorvegliata watchdog, and detaches.
 * Impl keeps the attachment handle and raw-pointer lists of the transactions and statements bound
 * to it. release() frees every statement and ends every active transaction before a detach. The
 * destructor then clears their back-pointers, so they never reach a freed connection. connect()
 * also records an open mark keyed on the database name, which lets a lock held by another Ledrix
 * Export be told apart from other locks.
 */
#include "firebird/ErroriDatabase.h"
#include "firebird/FbCharset.h"
#include "firebird/FbInternal.h"
#include "firebird/Sorveglianza.h"
#include "platform/Errors.h"
#include "platform/NomiFile.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace ledrix {

using namespace fb;

namespace {

// After a login: its error, or the watchdog's when it cut the login's links. A login that
// got through just as they were cut holds a dead link, and is let go as a failure.
void accessoRiuscito(ISC_STATUS* st, ChiamataSorvegliata& chiamata, Attachment& h) {
    // The watchdog cut the call but the status says success. The handle is detached and zeroed,
    // and the status is replaced with isc_cancelled so that check() below throws.
    if (chiamata.interrotta() && !failed(st)) {
        ISC_STATUS_ARRAY ignorato;
        isc_detach_database(ignorato, h.out());
        *h.out() = 0;
        // Three entries are written into st: gds, the cancelled code and the terminator.
        const ISC_STATUS annullato[] = {isc_arg_gds, isc_cancelled, isc_arg_end};
        std::copy(std::begin(annullato), std::end(annullato), st);
    }
    // Throws when st holds an error, so the line after it is reached only for a live attachment.
    check(st, chiamata, 0);
    attaccoNuovo(h.get());
}

// The detach waits on the server too: a frozen server or link must not keep the program from
// ending (after a stop requested from outside the watchdog cuts it at once). The handle is of
// no further use either way.
void stacca(ISC_STATUS* st, Attachment& db) {
    // The handle value is taken before the call, because the detach zeroes it.
    const std::uintptr_t attacco = db.get();
    const ChiamataSorvegliata chiamata(attacco);
    // The handle is zeroed whether or not the detach succeeded, so the connection reads as closed
    // afterwards.
    isc_detach_database(st, db.out());
    *db.out() = 0;
}

} // namespace

FbConnection::FbConnection() : d_(std::make_unique<Impl>()) {}

FbConnection::FbConnection(std::string databaseName) : FbConnection() {
    d_->name = std::move(databaseName);
}

FbConnection::~FbConnection() noexcept {
    // false: every active transaction is rolled back, whatever its default action.
    d_->release(false);
    if (d_->db) {
        ISC_STATUS_ARRAY ignorato;
        try {
            stacca(ignorato, d_->db);
        } catch (...) {
            // The watchdog could not take the call: detached unwatched.
            d_->db.reset();
        }
    }
    // Bound objects outlive the connection only as orphans; clearing their pointers stops their
    // destructors from unlinking from freed lists.
    for (FbTransaction::Impl* t : d_->transactions)
        t->db = nullptr;
    for (FbDsql::Impl* s : d_->statements)
        s->db = nullptr;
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

// Lines without '=' are skipped. Only the key is trimmed: "User_Name = SYSDBA" asked as
// "user_name" gives " SYSDBA", with its leading blank.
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

void FbConnection::setDefaultTransaction(FbTransaction* tr) {
    d_->defaultTr = tr;
    // An existing default database of the transaction is never replaced.
    if (tr && !tr->defaultDatabase())
        tr->setDefaultDatabase(this);
}
FbTransaction* FbConnection::defaultTransaction() const {
    return d_->defaultTr;
}

// The block is a version byte followed by items: a tag, a one-byte length, then the data.
std::string FbConnection::Impl::dpb(bool forCreate, int createDialect) const {
    std::string b(1, static_cast<char>(isc_dpb_version1));
    auto addText = [&b](char tag, std::string_view v) {
        // The parameter block holds a value's length in one byte.
        if (v.size() > 255)
            throw EDatabaseError(
                std::string(tag == isc_dpb_password    ? "la password ([Database] pwd) è lunga "
                            : tag == isc_dpb_user_name ? "il nome utente ([Database] user) è lungo "
                                                       : "un parametro di connessione è lungo ") +
                std::to_string(v.size()) +
                " byte, più dei 255 che il client Firebird accetta: correggere config.ini");
        b.push_back(tag);
        b.push_back(static_cast<char>(v.size()));
        b.append(v);
    };
    // Integers always take 4 bytes, least significant first: 3 becomes 03 00 00 00.
    auto addInt = [&b](char tag, unsigned v) {
        b.push_back(tag);
        b.push_back(4);
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    // The database name goes to the engine as the program holds it, UTF-8 ("Attività €"),
    // embedded and remote alike; with this item the other texts below are UTF-8 too.
    b.push_back(static_cast<char>(isc_dpb_utf8_filename));
    // The UTF-8 filename item carries no value, only a zero length.
    b.push_back(0);
    // A server that never answers the connection request does not hold the run.
    if (const int attesa = attesaMassima(); attesa > 0)
        addInt(isc_dpb_connect_timeout, static_cast<unsigned>(attesa));
    bool dialectGiven = false;
    // Keys are matched lowercased and trimmed. A line without '=' makes the whole line the key
    // with an empty value, and an empty key is skipped.
    for (const std::string& line : params) {
        const auto eq = line.find('=');
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (key.empty())
            continue;
        if (key == "user_name")
            addText(isc_dpb_user_name, value);
        else if (key == "password")
            addText(isc_dpb_password, value);
        else if (key == "lc_ctype")
            addText(isc_dpb_lc_ctype, trim(value));
        else if (key == "sql_role_name")
            addText(isc_dpb_sql_role_name, value);
        else if (key == "sql_dialect") {
            // atoi gives 0 for non-numeric text, so "sql_dialect=abc" sends dialect 0.
            addInt(isc_dpb_sql_dialect, static_cast<unsigned>(std::atoi(value.c_str())));
            dialectGiven = true;
        } else if (key == "force_write")
            addInt(isc_dpb_force_write, static_cast<unsigned>(std::atoi(value.c_str())));
        else if (key == "num_buffers")
            addInt(isc_dpb_num_buffers, static_cast<unsigned>(std::atoi(value.c_str())));
        else
            throw EDatabaseError("DPB Constant (" + key + ") is unknown");
    }
    // On create, the dialect comes from the argument only when the params did not name one. The
    // character set is forced to NONE.
    if (forCreate) {
        if (!dialectGiven)
            addInt(isc_dpb_sql_dialect, static_cast<unsigned>(createDialect));
        addText(isc_dpb_set_db_charset, "NONE");
    }
    return b;
}

// Returns the first error met while ending transactions; later errors are dropped. A transaction
// that failed to end has its handle reset, so it no longer counts as active.
std::optional<std::string> FbConnection::Impl::release(bool byDefaultAction) {
    std::optional<std::string> error;
    for (FbDsql::Impl* s : statements)
        s->freeStatement();
    for (FbTransaction::Impl* t : transactions) {
        if (!t->tr)
            continue;
        const TransactionAction a = t->action;
        // A commit happens only on a regular disconnect and only for a Commit or CommitRetaining
        // default action; everything else rolls back.
        const bool commit = byDefaultAction && (a == TransactionAction::Commit ||
                                                a == TransactionAction::CommitRetaining);
        try {
            t->end(commit, false);
        } catch (const std::exception& e) {
            if (!error)
                error = e.what();
            t->tr.reset();
        }
    }
    return error;
}

void FbConnection::connect() {
    if (d_->db)
        return;
    // Any error in the dpb, such as an over-long password or an unknown key, throws before
    // anything is sent to the server.
    nomiFileUtf8();
    const std::string dpb = d_->dpb(false, d_->dialect);
    ISC_STATUS_ARRAY st;
    Attachment h;
    ChiamataSorvegliata chiamata{ChiamataSorvegliata::Accesso{}};
    isc_attach_database(st, 0, d_->name.c_str(), h.out(), static_cast<short>(dpb.size()),
                        dpb.data());
    // The key is computed before the check, because the failure branch needs it.
    const std::string chiave = SegnoApertura::chiave(d_->name);
    try {
        accessoRiuscito(st, chiamata, h);
    } catch (const EDatabaseError& e) {
        // The file held by another engine: by another Ledrix Export, when its mark says so.
        if ((e.ha(isc_already_opened) || e.ha(isc_instance_conflict)) &&
            SegnoApertura::segnatoAltrove(chiave))
            throw EDatabaseAltroLedrix(e.what(), e.codici, e.erroreSistema);
        throw;
    }
    // The handle is stored only after success, so a failed connect leaves the object disconnected
    // and retryable.
    d_->db = std::move(h);
    d_->segno = SegnoApertura::segna(chiave);
}

// Unlike connect(), an open connection throws here, and no open mark is taken.
void FbConnection::createDatabase(int dialect) {
    if (d_->db)
        throw EDatabaseError("Database already open");
    nomiFileUtf8();
    const std::string dpb = d_->dpb(true, dialect);
    ISC_STATUS_ARRAY st;
    Attachment h;
    ChiamataSorvegliata chiamata{ChiamataSorvegliata::Accesso{}};
    isc_create_database(st, 0, d_->name.c_str(), h.out(), static_cast<short>(dpb.size()),
                        dpb.data(), 0);
    accessoRiuscito(st, chiamata, h);
    d_->db = std::move(h);
}

void FbConnection::disconnect() {
    if (!d_->db)
        return;
    // The default actions are applied before detaching. The detach happens even when they failed,
    // and the release error takes precedence over the detach error.
    std::optional<std::string> error = d_->release(true);
    ISC_STATUS_ARRAY st;
    stacca(st, d_->db);
    if (failed(st) && !error)
        error = statusText(st);
    // The mark is released before the possible throw, so after any disconnect the object is closed
    // and unmarked.
    d_->segno.reset();
    if (error)
        throw EDatabaseError(*error);
}

bool FbConnection::connected() const {
    return static_cast<bool>(d_->db);
}

void FbConnection::executeImmediate(std::string_view sql) {
    if (!d_->db)
        throw EDatabaseError("Il database non è aperto");
    // The text is converted from UTF-8 before its byte length is taken for the call.
    const std::string text = fbcharset::fromUtf8(sql);
    ISC_STATUS_ARRAY st;
    TransactionHandle tr; // rolled back unless committed
    startTransaction(st, tr.out(), d_->db.out(), TransactionOptions{}); // snapshot, write, wait
    check(st);
    isc_dsql_execute_immediate(st, d_->db.out(), tr.out(), static_cast<unsigned short>(text.size()),
                               text.c_str(), static_cast<unsigned short>(d_->dialect), nullptr);
    check(st);
    isc_commit_transaction(st, tr.out());
    check(st);
}

} // namespace ledrix
