/*
 * Builds and fills real Firebird databases for tests, and manages temporary folders and
 * test-server names. createDatabase and runSql share setUp, which resolves the name through
 * fixtureDbName, picks the login and fixes lc_ctype ISO8859_1 and dialect 1; they then hand each
 * piece that splitSqlScript yields to executeImmediate. FixtureConnection keeps one transaction
 * open between commits, and insertRow and execSql run in it. serverHost prefers a per-process
 * override held in a function-local static over the environment, and fixtureDbName,
 * sezioneDatabase and serverDbName build "host:path" names from it.
 */
#include "support/FixtureDb.h"

#include "demo/DemoSchema.h"
#include "firebird/FbCharset.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace ledrix::test {

// An empty LEDRIX_TEST_TMPDIR counts as unset, so the system's temporary folder is used.
fs::path testTempBase() {
    // The Windows tests under Wine put theirs where the Linux test server can write too.
    const char* chosen = std::getenv("LEDRIX_TEST_TMPDIR");
    return chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
}

TempDir::TempDir() {
    std::random_device rd;
    const fs::path base = testTempBase();
    // create_directory returns false when the random name already exists, so another number is
    // tried, up to 100 times before giving up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path p = base / ("ledrix-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            // Setting every permission bit gives 0777 regardless of the process umask; a failure
            // here is ignored through ec, and the folder is kept.
            fs::permissions(p, fs::perms::all, ec);
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
    return (path_ / name).string();
}

std::string fixtureText(std::string_view fileName) {
    const fs::path p = fs::path(LEDRIX_FIXTURES_DIR) / fileName;
    // Binary mode hands the text over byte for byte, with no newline translation.
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {
std::string upperTrim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    // Casting to unsigned char keeps bytes above 127 valid arguments for isspace and toupper.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    std::string out(s.substr(b, e - b));
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool startsWith(const std::string& s, std::string_view p) {
    return s.rfind(p, 0) == 0;
}
} // namespace

// Walks the script one character at a time; quoted text and comments are copied whole, so a ';'
// inside them never splits. Example: "INSERT INTO T VALUES ('a;b'); -- x;\nCOMMIT;" gives only
// "INSERT INTO T VALUES ('a;b')", because the second piece reads "COMMIT" once its leading comment
// is skipped.
std::vector<std::string> splitSqlScript(std::string_view script) {
    std::vector<std::string> out;
    std::string cur;
    // Set only by quotes and non-blank characters outside comments, so a piece holding only
    // comments is dropped by flush.
    bool hasCode = false; // something besides blanks and comments
    auto flush = [&] {
        if (hasCode) {
            const std::string u = upperTrim(cur);
            // Strip leading comments to look at the statement's first words.
            std::string head;
            {
                std::size_t i = 0;
                const std::string& t = cur;
                for (;;) {
                    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
                        ++i;
                    if (t.compare(i, 2, "--") == 0) {
                        i = t.find('\n', i);
                        if (i == std::string::npos)
                            i = t.size();
                    } else if (t.compare(i, 2, "/*") == 0) {
                        i = t.find("*/", i);
                        i = i == std::string::npos ? t.size() : i + 2;
                    } else {
                        break;
                    }
                }
                head = upperTrim(t.substr(i));
            }
            // These session and database commands are left out because setUp and createDatabase
            // already set the dialect, character set and connection.
            const bool skip = startsWith(head, "SET SQL DIALECT") ||
                              startsWith(head, "SET NAMES") ||
                              startsWith(head, "CREATE DATABASE") || startsWith(head, "CONNECT") ||
                              head == "COMMIT" || head == "COMMIT WORK";
            if (!skip && !u.empty())
                out.push_back(cur);
        }
        cur.clear();
        hasCode = false;
    };
    const std::size_t n = script.size();
    for (std::size_t i = 0; i < n;) {
        const char c = script[i];
        // Copies from the opening character through the closing text inclusive; an unclosed quote
        // or comment runs to the end of the script.
        auto copyUntil = [&](std::size_t from, std::string_view close) {
            const std::size_t e = script.find(close, from);
            const std::size_t stop = e == std::string_view::npos ? n : e + close.size();
            cur.append(script.substr(i, stop - i));
            i = stop;
        };
        if (c == '\'' || c == '"') {
            hasCode = true;
            // The closing delimiter is the same quote character; a doubled quote ends one literal
            // and at once opens another, so the text stays unsplit.
            copyUntil(i + 1, std::string_view(&script[i], 1));
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            copyUntil(i + 2, "\n");
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            copyUntil(i + 2, "*/");
        } else if (c == ';') {
            flush();
            ++i;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c)))
                hasCode = true;
            cur.push_back(c);
            ++i;
        }
    }
    // This last flush keeps a final statement that has no trailing ';'.
    flush();
    return out;
}

FbLogin serverLogin() {
    FbLogin l;
    // The user stays SYSDBA; an empty LEDRIX_FB_PASSWORD keeps the default password.
    if (const char* p = std::getenv("LEDRIX_FB_PASSWORD"); p && *p)
        l.password = p;
    return l;
}

namespace {
// Has to run before connect or createDatabase, since it sets the name, parameters and dialect they
// use.
void setUp(FbConnection& db, const std::string& name, const FbLogin& login) {
    const std::string nome = fixtureDbName(name);
    // Through the test server the login is checked: the server's own.
    const FbLogin chi = nome == name ? login : serverLogin();
    db.setDatabaseName(nome);
    // The assignment replaces any parameters set before.
    db.params() = {"user_name=" + chi.user, "password=" + chi.password, "lc_ctype=ISO8859_1"};
    db.setSqlDialect(1);
}

void runAll(FbConnection& db, std::string_view script) {
    for (const std::string& stmt : splitSqlScript(script))
        db.executeImmediate(stmt);
}
} // namespace

void createDatabase(const std::string& name, std::string_view script, const FbLogin& login) {
    FbConnection db;
    setUp(db, name, login);
    db.createDatabase(1);
    runAll(db, script);
    db.disconnect();
}

void runSql(const std::string& name, std::string_view script, const FbLogin& login) {
    FbConnection db;
    setUp(db, name, login);
    db.connect();
    runAll(db, script);
    db.disconnect();
}

std::string createPracticeDb(const std::string& name, std::string_view extraSql,
                             const FbLogin& login) {
    // The schema comes first and extraSql after it, so extra statements such as ALTER TABLE act on
    // the tables just created.
    createDatabase(name, std::string(demo::schemaPratica()) + "\n" + std::string(extraSql), login);
    return name;
}

std::string createConfigDb(const std::string& name, const FbLogin& login) {
    createDatabase(
        name, std::string(demo::schemaConfigurazione()) + "\n" + fixtureText("config-data.sql"),
        login);
    return name;
}

FixtureConnection::FixtureConnection(const std::string& name, const FbLogin& login) {
    setUp(db_, name, login);
    // With wait off, a lock conflict fails at once instead of blocking the test; options and
    // default transaction are set before connect, and start comes after it.
    tr_.setOptions({.isolation = TransactionOptions::Isolation::ReadCommitted, .wait = false});
    tr_.setDefaultAction(TransactionAction::Commit);
    db_.setDefaultTransaction(&tr_);
    db_.connect();
    tr_.start();
}

void FixtureConnection::commit() {
    tr_.commit();
    // Starting again at once keeps a transaction open for the next insertRow or execSql.
    tr_.start();
}

// Names and ":name" parameters follow the order of `values`; {{"A",1},{"B","x"}} on T gives
// "INSERT INTO T (A, B) VALUES (:A, :B)". Names go into the SQL unquoted.
void insertRow(FixtureConnection& db, std::string_view table, const Colonne& values) {
    std::string cols, marks;
    for (const auto& [name, value] : values) {
        if (!cols.empty()) {
            cols += ", ";
            marks += ", ";
        }
        cols += name;
        marks += ":" + name;
    }
    FbStatement st(db.connection(), db.transaction(),
                   "INSERT INTO " + std::string(table) + " (" + cols + ") VALUES (" + marks + ")");
    for (const auto& [name, value] : values)
        st.setParam(name, value);
    st.execute();
}

void execSql(FixtureConnection& db, std::string_view sql) {
    FbStatement st(db.connection(), db.transaction(), std::string(sql));
    st.execute();
}

bool serverAvailable() {
    const char* s = std::getenv("LEDRIX_FB_SERVER");
    return s && *s;
}

bool serverRequired() {
    const char* s = std::getenv("LEDRIX_FB_SERVER_REQUIRED");
    // An empty value or "0" means not required.
    return s && *s && std::string_view(s) != "0";
}

namespace {
// Shared by every test in the process until serverHostDelTest changes it.
std::string& serverProprio() {
    static std::string host;
    return host;
}
} // namespace

void serverHostDelTest(std::string host) {
    serverProprio() = std::move(host);
}

std::string serverHost() {
    // The override wins, then LEDRIX_FB_SERVER, then 127.0.0.1.
    if (!serverProprio().empty())
        return serverProprio();
    const char* s = std::getenv("LEDRIX_FB_SERVER");
    return s && *s ? s : "127.0.0.1";
}

std::string serverPath(const std::string& path) {
#ifdef _WIN32
    // "Z:\tmp\d\p.fdb" becomes "/tmp/d/p.fdb"; "Z:" alone, other drives and non-Windows builds
    // come back unchanged.
    if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
        std::string unix = path.substr(2);
        std::replace(unix.begin(), unix.end(), '\\', '/');
        return unix;
    }
#endif
    return path;
}

std::string fixtureDbName(const std::string& name) {
#ifdef _WIN32
    // A Windows program has only the client: its fixtures are made and filled by the test
    // server, which names the same file by its own path. "host:path" names stay as they are;
    // a drive letter is no host.
    const bool drive =
        name.size() > 1 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    // "C:\x\p.fdb" or a relative name becomes serverHost() + ":" + its absolute path;
    // "srv:/data/p.fdb" has a colon but no drive letter and stays as it is.
    if (drive || name.find(':') == std::string::npos)
        return serverHost() + ":" + serverPath(fs::absolute(name).string());
#endif
    return name;
}

std::string sezioneDatabase(const std::string& file) {
    const std::string nome = fixtureDbName(file);
    std::string testo = "[Database]\nconfig=" + nome + "\n";
    // The password line is added only when fixtureDbName rewrote the name, that is, when the
    // server will check it.
    if (nome != file)
        testo += "pwd=" + serverLogin().password + "\n";
    return testo;
}

std::string serverDbName(const TempDir& dir, std::string_view file) {
    // Unlike fixtureDbName, always gives a server name, on any platform.
    return serverHost() + ":" + serverPath(dir.file(file));
}

void writeConfigIni(const fs::path& path, std::string_view utf8Text) {
    std::string bytes;
    for (char c : fbcharset::fromUtf8(utf8Text)) {
        // Carriage returns are dropped before each '\n' becomes CR LF, so "a\r\nb" and "a\nb" both
        // give "a\r\nb" and none is doubled.
        if (c == '\r')
            continue;
        if (c == '\n')
            bytes += "\r\n";
        else
            bytes.push_back(c);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The stream state is checked after writing, so a failed open or write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace ledrix::test
