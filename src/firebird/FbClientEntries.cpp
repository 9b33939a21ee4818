// Stand-ins for the fbclient functions the wrapper uses, resolved from the library loaded at
// run time; the wrapper keeps calling the names of ibase.h.
#include "firebird/FbClientLibrary.h"

#include "platform/Errors.h"
#include "platform/Interruzione.h"
#include "platform/Paths.h"
#include "platform/SharedLibrary.h"

#include <ibase.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ledrix::fbclient {

namespace {

// An X-macro listing each client function the program calls. It is expanded twice: once to declare
// a typed pointer in Entries, and once in openClient to resolve each pointer by its symbol name. A
// function added here also needs its extern "C" forwarder below.
#define LEDRIX_FB_ENTRIES(X)                                                                       \
    X(fb_interpret)                                                                                \
    X(fb_cancel_operation)                                                                         \
    X(fb_shutdown_callback)                                                                        \
    X(isc_attach_database)                                                                         \
    X(isc_close_blob)                                                                              \
    X(isc_commit_retaining)                                                                        \
    X(isc_commit_transaction)                                                                      \
    X(isc_create_database)                                                                         \
    X(isc_detach_database)                                                                         \
    X(isc_dsql_allocate_statement)                                                                 \
    X(isc_dsql_describe)                                                                           \
    X(isc_dsql_describe_bind)                                                                      \
    X(isc_dsql_execute)                                                                            \
    X(isc_dsql_execute2)                                                                           \
    X(isc_dsql_execute_immediate)                                                                  \
    X(isc_dsql_fetch)                                                                              \
    X(isc_dsql_free_statement)                                                                     \
    X(isc_dsql_prepare)                                                                            \
    X(isc_dsql_sql_info)                                                                           \
    X(isc_get_segment)                                                                             \
    X(isc_open_blob2)                                                                              \
    X(isc_rollback_retaining)                                                                      \
    X(isc_rollback_transaction)                                                                    \
    X(isc_start_multiple)                                                                          \
    X(isc_vax_integer)

struct Entries {
// decltype(&::name) takes the exact signature from ibase.h, so each resolved pointer is called
// with the declared parameter types.
#define LEDRIX_FB_FIELD(name) decltype(&::name) name = nullptr;
    LEDRIX_FB_ENTRIES(LEDRIX_FB_FIELD)
#undef LEDRIX_FB_FIELD
};

// The pointers are valid only while `library` stays loaded. Once stored in loaded(), the Client is
// never reset by this file.
struct Client {
    std::unique_ptr<SharedLibrary> library;
    Entries entries;
};

// Function-local statics are built on first use, whatever order other translation units initialise
// in.
std::mutex& clientMutex() {
    static std::mutex m;
    return m;
}

// This is null until loadClient stores a fully resolved client. It is read and written only under
// clientMutex().
std::unique_ptr<Client>& loaded() {
    static std::unique_ptr<Client> c;
    return c;
}

#ifdef _WIN32
// The advice is appended to every failure to load or resolve the client.
constexpr const char* kWhatToDo =
    "Copiare fbclient.dll (della stessa versione di Firebird del server dello studio, "
    "a 64 bit) nella cartella del programma oppure in una cartella del PATH, poi riprovare.";
#else
constexpr const char* kWhatToDo =
    "Installare il client di Firebird (pacchetto libfbclient2), poi riprovare.";
#endif

// std::mutex is not recursive, so the lock is released before loadClient, which takes the same
// lock and checks loaded() again. Two threads racing here load the client only once.
const Entries& entries() {
    {
        const std::lock_guard lock(clientMutex());
        if (loaded())
            return loaded()->entries;
    }
    // When loading fails, loadClient throws, so loaded() is dereferenced only after a successful
    // load.
    loadClient(clientCandidates());
    return loaded()->entries;
}

} // namespace

// Candidates are tried in this order, and the first one that loads is used.
std::vector<std::filesystem::path> clientCandidates() {
#ifdef _WIN32
    // A client put beside the program by hand wins; then the practice's own one (its
    // Firebird installation puts it on the search path), which matches its server; last the
    // client the installer brings, in a folder of its own so that it never hides either.
    return {executableFolder() / L"fbclient.dll", L"fbclient.dll",
            executableFolder() / L"firebird" / L"fbclient.dll"};
#else
    // The versioned runtime name comes first. The unversioned name usually exists only with
    // development files installed.
    return {"libfbclient.so.2", "libfbclient.so"};
#endif
}

namespace {

std::unique_ptr<Client> openClient(const std::vector<std::filesystem::path>& candidates) {
    auto client = std::make_unique<Client>();
    // Only an EFileError from the library load is reworded. Any other exception passes through as
    // it is.
    try {
        client->library = std::make_unique<SharedLibrary>(candidates);
    } catch (const EFileError& e) {
        throw EDatabaseError(std::string("Client di Firebird non disponibile. ") + e.what() + ". " +
                             kWhatToDo);
    }
    const SharedLibrary& lib = *client->library;
// Every symbol must resolve. The first missing one, in list order, throws with the library's path,
// and the half-built Client is freed with the exception.
#define LEDRIX_FB_RESOLVE(name)                                                                    \
    client->entries.name = reinterpret_cast<decltype(&::name)>(lib.symbol(#name));                 \
    if (client->entries.name == nullptr)                                                           \
        throw EDatabaseError("La libreria " + utf8FromPath(lib.path()) +                           \
                             " non contiene la funzione " #name                                    \
                             ": non è un client di Firebird 2.5 o successivo. " +                  \
                             kWhatToDo);
    LEDRIX_FB_ENTRIES(LEDRIX_FB_RESOLVE)
#undef LEDRIX_FB_RESOLVE
    return client;
}

} // namespace

namespace {

// The client catches SIGINT and SIGTERM itself (POSIX) and answers them by closing every
// attachment of the process, under the running extraction, which then failed with "connection
// shutdown" or went on to export as if nothing happened. While the program handles the stop
// itself (platform/Interruzione.h) that shutdown is refused: the run stops on its own, cleanly.
int allArresto(const int motivo, const int, void*) {
    // The function returns 1 only for a shutdown caused by a signal while the program's own stop
    // handling is active. Any other reason, or no handling, returns 0 and lets the client proceed.
    return motivo == fb_shutrsn_signal && interruzioneGestita() ? 1 : 0;
}

} // namespace

void loadClient(const std::vector<std::filesystem::path>& candidates) {
    // The whole load runs under the lock, so concurrent first calls cannot open two libraries.
    const std::lock_guard lock(clientMutex());
    if (!loaded()) {
        auto client = openClient(candidates);
        ISC_STATUS_ARRAY st;
        // The callback is registered before the client is published, so no forwarder can reach the
        // library before it is in place. The status vector filled by this call is not checked.
        client->entries.fb_shutdown_callback(st, allArresto, fb_shut_confirmation, nullptr);
        loaded() = std::move(client);
    }
}

void probeClient(const std::vector<std::filesystem::path>& candidates) {
    // This loads and resolves every entry, then drops the Client, unloading the library. Nothing
    // is stored and no shutdown callback is registered. Failures throw exactly as in loadClient.
    openClient(candidates);
}

} // namespace ledrix::fbclient

using ledrix::fbclient::entries;

extern "C" {

// Each forwarder keeps the name and signature declared in ibase.h and passes its arguments
// unchanged to the resolved pointer. The first call of any of them loads the client, and a load
// failure surfaces as EDatabaseError from that call.
ISC_STATUS ISC_EXPORT fb_cancel_operation(ISC_STATUS* st, isc_db_handle* db, ISC_USHORT kind) {
    return entries().fb_cancel_operation(st, db, kind);
}

ISC_LONG ISC_EXPORT fb_interpret(ISC_SCHAR* buf, unsigned int size, const ISC_STATUS** st) {
    return entries().fb_interpret(buf, size, st);
}

// Attaching goes through the same lazy load, so a missing client library is reported by whichever
// forwarder is called first.
ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS* st, short nameLen, const ISC_SCHAR* name,
                                          isc_db_handle* db, short dpbLen, const ISC_SCHAR* dpb) {
    return entries().isc_attach_database(st, nameLen, name, db, dpbLen, dpb);
}

ISC_STATUS ISC_EXPORT isc_close_blob(ISC_STATUS* st, isc_blob_handle* blob) {
    return entries().isc_close_blob(st, blob);
}

ISC_STATUS ISC_EXPORT isc_commit_retaining(ISC_STATUS* st, isc_tr_handle* tr) {
    return entries().isc_commit_retaining(st, tr);
}

ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* st, isc_tr_handle* tr) {
    return entries().isc_commit_transaction(st, tr);
}

ISC_STATUS ISC_EXPORT isc_create_database(ISC_STATUS* st, short nameLen, const ISC_SCHAR* name,
                                          isc_db_handle* db, short dpbLen, const ISC_SCHAR* dpb,
                                          short type) {
    return entries().isc_create_database(st, nameLen, name, db, dpbLen, dpb, type);
}

ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS* st, isc_db_handle* db) {
    return entries().isc_detach_database(st, db);
}

ISC_STATUS ISC_EXPORT isc_dsql_allocate_statement(ISC_STATUS* st, isc_db_handle* db,
                                                  isc_stmt_handle* stmt) {
    return entries().isc_dsql_allocate_statement(st, db, stmt);
}

ISC_STATUS ISC_EXPORT isc_dsql_describe(ISC_STATUS* st, isc_stmt_handle* stmt,
                                        unsigned short version, XSQLDA* da) {
    return entries().isc_dsql_describe(st, stmt, version, da);
}

ISC_STATUS ISC_EXPORT isc_dsql_describe_bind(ISC_STATUS* st, isc_stmt_handle* stmt,
                                             unsigned short version, XSQLDA* da) {
    return entries().isc_dsql_describe_bind(st, stmt, version, da);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* st, isc_tr_handle* tr, isc_stmt_handle* stmt,
                                       unsigned short version, const XSQLDA* in) {
    return entries().isc_dsql_execute(st, tr, stmt, version, in);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute2(ISC_STATUS* st, isc_tr_handle* tr, isc_stmt_handle* stmt,
                                        unsigned short version, const XSQLDA* in,
                                        const XSQLDA* out) {
    return entries().isc_dsql_execute2(st, tr, stmt, version, in, out);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute_immediate(ISC_STATUS* st, isc_db_handle* db,
                                                 isc_tr_handle* tr, unsigned short len,
                                                 const ISC_SCHAR* sql, unsigned short dialect,
                                                 const XSQLDA* da) {
    return entries().isc_dsql_execute_immediate(st, db, tr, len, sql, dialect, da);
}

ISC_STATUS ISC_EXPORT isc_dsql_fetch(ISC_STATUS* st, isc_stmt_handle* stmt, unsigned short version,
                                     const XSQLDA* da) {
    return entries().isc_dsql_fetch(st, stmt, version, da);
}

ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS* st, isc_stmt_handle* stmt,
                                              unsigned short option) {
    return entries().isc_dsql_free_statement(st, stmt, option);
}

ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS* st, isc_tr_handle* tr, isc_stmt_handle* stmt,
                                       unsigned short len, const ISC_SCHAR* sql,
                                       unsigned short dialect, XSQLDA* da) {
    return entries().isc_dsql_prepare(st, tr, stmt, len, sql, dialect, da);
}

ISC_STATUS ISC_EXPORT isc_dsql_sql_info(ISC_STATUS* st, isc_stmt_handle* stmt, short itemsLen,
                                        const ISC_SCHAR* items, short bufLen, ISC_SCHAR* buf) {
    return entries().isc_dsql_sql_info(st, stmt, itemsLen, items, bufLen, buf);
}

ISC_STATUS ISC_EXPORT isc_get_segment(ISC_STATUS* st, isc_blob_handle* blob, unsigned short* len,
                                      unsigned short bufLen, ISC_SCHAR* buf) {
    return entries().isc_get_segment(st, blob, len, bufLen, buf);
}

ISC_STATUS ISC_EXPORT isc_open_blob2(ISC_STATUS* st, isc_db_handle* db, isc_tr_handle* tr,
                                     isc_blob_handle* blob, ISC_QUAD* id, ISC_USHORT bpbLen,
                                     const ISC_UCHAR* bpb) {
    return entries().isc_open_blob2(st, db, tr, blob, id, bpbLen, bpb);
}

ISC_STATUS ISC_EXPORT isc_rollback_retaining(ISC_STATUS* st, isc_tr_handle* tr) {
    return entries().isc_rollback_retaining(st, tr);
}

ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS* st, isc_tr_handle* tr) {
    return entries().isc_rollback_transaction(st, tr);
}

ISC_STATUS ISC_EXPORT isc_start_multiple(ISC_STATUS* st, isc_tr_handle* tr, short count,
                                         void* vector) {
    return entries().isc_start_multiple(st, tr, count, vector);
}

// Even this byte-decoding helper goes through the loaded library, so it too needs a client that
// loads.
ISC_LONG ISC_EXPORT isc_vax_integer(const ISC_SCHAR* p, short len) {
    return entries().isc_vax_integer(p, len);
}

} // extern "C"
