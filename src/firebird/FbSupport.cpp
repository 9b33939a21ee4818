// Status checks, name matching and descriptor storage shared by the Firebird wrapper.
#include "firebird/ErroriDatabase.h"
#include "firebird/FbCharset.h"
#include "firebird/FbInternal.h"
#include "platform/Errors.h"
#include "platform/Interruzione.h"

namespace ledrix::fb {

// Folds only ASCII a–z, so accented or other multibyte UTF-8 letters must match byte for byte;
// strings of different lengths fail at once.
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

// Lowers only ASCII A–Z; every other byte, including UTF-8 sequences, is copied unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Strips only spaces and tabs, not newlines; "  ab\t" gives "ab", and an all-blank input gives "".
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

// A failing status vector starts with the gds marker 1 followed by a nonzero error code; 1
// followed by 0 is success.
bool failed(const ISC_STATUS* st) {
    return st[0] == 1 && st[1] != 0;
}

std::string statusText(const ISC_STATUS* st) {
    std::string msg;
    char buf[1024];
    const ISC_STATUS* p = st;
    // fb_interpret advances p one status entry per call, so each entry becomes one line; a message
    // longer than the buffer is cut to fit it.
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!msg.empty())
            msg += '\n';
        msg += buf;
    }
    if (msg.empty())
        msg = "Unknown database error";
    return fbcharset::ensureUtf8(msg);
}

void raise(const ISC_STATUS* st) {
    throw erroreDaStato(st, statusText(st));
}

void check(const ISC_STATUS* st) {
    if (failed(st))
        raise(st);
}

void check(const ISC_STATUS* st, ChiamataSorvegliata& chiamata, std::uintptr_t db) {
    // Calling interrotta() always ends the watchdog registration, even on success; the
    // attachment's record is consulted only for a failed call, where an earlier interruption may
    // have closed the link under it.
    const bool interrotta = chiamata.interrotta() || (failed(st) && attaccoInterrotto(db));
    if (!failed(st))
        return;
    // The watchdog cancelled the call because the run was asked to stop.
    if (interruzioneRichiesta())
        throw EInterruzione();
    EDatabaseError e = erroreDaStato(st, statusText(st));
    // isc_cancelled goes first and only once, so the caller can tell that the watchdog ended the
    // call.
    if (interrotta && !e.ha(isc_cancelled))
        e.codici.insert(e.codici.begin(), isc_cancelled);
    throw e;
}

void Sqlda::resize(int n) {
    // At least one slot is kept. The XSQLDA_LENGTH bytes are rounded up to whole max_align_t units
    // so the descriptor is aligned: 100 bytes with 16-byte units gives 7 units, 112 bytes. assign
    // zeroes the memory, so earlier contents are lost.
    n = std::max(n, 1);
    const std::size_t bytes = XSQLDA_LENGTH(n);
    mem_.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), {});
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<ISC_SHORT>(n);
}

namespace {

// The transaction parameter block of `options`.
std::string tpb(const TransactionOptions& options) {
    using Isolation = TransactionOptions::Isolation;
    // The block is the version byte, access, isolation, then wait mode; read committed adds a
    // record-version byte. Read committed, writable and waiting gives 5 bytes: version3, write,
    // read_committed, rec_version, wait.
    std::string b(1, static_cast<char>(isc_tpb_version3));
    b.push_back(options.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (options.isolation) {
    case Isolation::Snapshot:
        b.push_back(isc_tpb_concurrency);
        break;
    case Isolation::ReadCommitted:
        b.push_back(isc_tpb_read_committed);
        b.push_back(options.lastCommittedVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        break;
    case Isolation::Consistency:
        b.push_back(isc_tpb_consistency);
        break;
    }
    b.push_back(options.wait ? isc_tpb_wait : isc_tpb_nowait);
    return b;
}

} // namespace

ISC_STATUS startTransaction(ISC_STATUS* st, isc_tr_handle* tr, isc_db_handle* db,
                            const TransactionOptions& options) {
    const std::string parametri = tpb(options);
    // The layout of the client's ISC_TEB.
    struct Teb {
        isc_db_handle* database;
        int tpbLength;
        const ISC_SCHAR* tpb;
    };
    // teb points into parametri, which must stay alive until isc_start_multiple returns.
    Teb teb{db, static_cast<int>(parametri.size()), parametri.data()};
    return isc_start_multiple(st, tr, 1, &teb);
}

} // namespace ledrix::fb
