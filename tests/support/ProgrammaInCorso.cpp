/*
 * Starts a program without waiting for it, with standard input on the null device and output and
 * error in files of the test folder, so the test can poll, signal or kill it. finito() is the only
 * place that collects the end and clears the handle or pid, and after that termina(), segnala()
 * and further finito() calls do nothing. attendi() and attendiFile() poll finito() against the
 * two-minute limit, and the destructor kills and then reaps, so a program never waited for does
 * not outlive the object.
 */
#include "support/ProgrammaInCorso.h"

#include "support/LeggiFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include "platform/Paths.h"

#include <windows.h>
#else
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child's environment is built from the test's own, read through this array.
extern char** environ;
#endif

namespace ledrix::test {

namespace {

// How long a program may keep a test waiting before it is killed as hung.
constexpr auto kTroppo = std::chrono::minutes(2);

#ifdef _WIN32
// A handle the program inherits: NUL to read, or a file of the test to write.
HANDLE perIlProgramma(const std::filesystem::path& file, bool scrittura) {
    // The TRUE member makes the handle inheritable, which CreateProcessW needs in order to hand it
    // to the child as a standard handle.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    // The sharing flags let other opens of the file succeed while the child holds it, and
    // CREATE_ALWAYS empties an output file left by an earlier run.
    const HANDLE h = CreateFileW(
        file.c_str(), scrittura ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        &sa, scrittura ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("CreateFileW " + file.string() + ": errore " +
                                 std::to_string(GetLastError()));
    return h;
}

// Closes the test's own copy of each handle when the constructor ends, on success or on throw; the
// child keeps the copies it inherited.
struct Maniglia {
    HANDLE h;
    ~Maniglia() { CloseHandle(h); }
};

// The test process goes on when it presses Ctrl+C in its own console.
BOOL WINAPI lasciaPassare(DWORD tipo) {
    // Only Ctrl+C is swallowed, since premiCtrlC sends it to the whole console, the test included;
    // returning FALSE for other events passes them on to the next handler.
    return tipo == CTRL_C_EVENT;
}

#endif

} // namespace

#ifdef _WIN32

ProgrammaInCorso::ProgrammaInCorso(const std::filesystem::path& programma,
                                   const std::vector<std::string>& argomenti,
                                   const std::filesystem::path& cartella, bool chiudiStandard,
                                   const std::vector<std::string>& ambiente)
    : out_(cartella / "programma.out"), err_(cartella / "programma.err") {
    if (chiudiStandard || !ambiente.empty())
        throw std::logic_error("ProgrammaInCorso: chiudiStandard and ambiente are POSIX only");
    const Maniglia in{perIlProgramma(L"NUL", false)};
    const Maniglia out{perIlProgramma(out_, true)};
    const Maniglia err{perIlProgramma(err_, true)};
    // The command line starts with the program's own path and wraps each argument in double
    // quotes, so an argument with spaces stays one argument.
    std::wstring riga = L"\"" + programma.wstring() + L"\"";
    for (const std::string& a : argomenti)
        riga += L" \"" + pathFromUtf8(a).wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.h;
    si.hStdOutput = out.h;
    si.hStdError = err.h;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(programma.c_str(), riga.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &si, &pi))
        throw std::runtime_error("CreateProcessW " + programma.string() + ": errore " +
                                 std::to_string(GetLastError()));
    // Only the process handle is needed; it is kept in processo_ until finito() closes it.
    CloseHandle(pi.hThread);
    processo_ = pi.hProcess;
}

bool ProgrammaInCorso::finito(bool aspetta) {
    if (!processo_)
        return true;
    // Without `aspetta` the wait has a zero timeout, so any result other than WAIT_OBJECT_0 means
    // still running.
    if (WaitForSingleObject(processo_, aspetta ? INFINITE : 0) != WAIT_OBJECT_0)
        return false;
    DWORD codice = 0;
    codice_ = GetExitCodeProcess(processo_, &codice) ? static_cast<int>(codice) : -1;
    CloseHandle(processo_);
    processo_ = nullptr;
    return true;
}

void ProgrammaInCorso::termina() {
    if (processo_)
        TerminateProcess(processo_, 1);
}

bool ProgrammaInCorso::premiCtrlC(std::string& errore) {
    // The handler is installed once per test process, on the first call, and the outcome is
    // remembered for every later call.
    static const bool passa = SetConsoleCtrlHandler(lasciaPassare, TRUE) != 0;
    // Process group 0 sends the event to every process attached to this console, the test itself
    // included.
    if (!passa || !GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        errore = "GenerateConsoleCtrlEvent: errore " + std::to_string(GetLastError());
        return false;
    }
    return true;
}

#else

ProgrammaInCorso::ProgrammaInCorso(const std::filesystem::path& programma,
                                   const std::vector<std::string>& argomenti,
                                   const std::filesystem::path& cartella, bool chiudiStandard,
                                   const std::vector<std::string>& ambiente)
    : out_(cartella / "programma.out"), err_(cartella / "programma.err") {
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    // With the three standard descriptors closed, the first files the program opens get the
    // numbers 0, 1 and 2; nessunMessaggioNeiFileAperti then checks that no output landed in them.
    if (chiudiStandard) {
        for (int fd = 0; fd < 3; ++fd)
            posix_spawn_file_actions_addclose(&azioni, fd);
    } else {
        posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&azioni, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&azioni, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    // argv points into `nome` and into the caller's strings, which must stay alive until
    // posix_spawn returns; the const_cast only matches the signature.
    const std::string nome = programma.string();
    std::vector<char*> argv{const_cast<char*>(nome.c_str())};
    for (const std::string& a : argomenti)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variabili;
    // An entry of the test's environment is dropped when `ambiente` has one with the same name,
    // comparing up to and including the '=': "LANG=C" in `ambiente` replaces "LANG=en_US.UTF-8".
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool sostituita = false;
        for (const std::string& a : ambiente)
            sostituita |= v.substr(0, v.find('=') + 1) == a.substr(0, a.find('=') + 1);
        if (!sostituita)
            variabili.push_back(v);
    }
    // The entries of `ambiente` go last, after those they replaced were removed, so each name
    // appears once.
    variabili.insert(variabili.end(), ambiente.begin(), ambiente.end());
    std::vector<char*> envp;
    for (std::string& v : variabili)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    // posix_spawn reports failure through its return value, not errno, so the message carries no
    // system text.
    const int rc = posix_spawn(&pid_, nome.c_str(), &azioni, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&azioni);
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("posix_spawn " + nome + " non riuscito");
    }
}

bool ProgrammaInCorso::finito(bool aspetta) {
    if (pid_ <= 0)
        return true;
    int stato = 0;
    // With WNOHANG waitpid returns 0 while the child runs; an error (-1) is taken as an end with
    // code -1.
    const pid_t r = ::waitpid(pid_, &stato, aspetta ? 0 : WNOHANG);
    if (r == 0)
        return false;
    // Only a normal exit gives a code; a signal gives -1.
    codice_ = r == pid_ && WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
    pid_ = -1;
    return true;
}

void ProgrammaInCorso::termina() {
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

void ProgrammaInCorso::segnala(int segnale) {
    if (pid_ > 0)
        ::kill(pid_, segnale);
}

#endif

// After termina() the blocking wait returns promptly, and it also reaps the child so no zombie is
// left.
ProgrammaInCorso::~ProgrammaInCorso() {
    termina();
    finito(true);
}

// Polls every millisecond. A false result after the time limit leaves the program running;
// attendi() or the destructor then deals with it.
bool ProgrammaInCorso::attendiFile(const std::filesystem::path& file) {
    const auto inizio = std::chrono::steady_clock::now();
    while (!finito(false)) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            return true;
        if (std::chrono::steady_clock::now() - inizio > kTroppo)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Polls every 5 ms. Past the limit the program is killed and reaped, and the code is forced to -1
// even if the kill ended it with another status.
EsitoProgramma ProgrammaInCorso::attendi() {
    const auto inizio = std::chrono::steady_clock::now();
    while (!finito(false)) {
        if (std::chrono::steady_clock::now() - inizio > kTroppo) {
            termina();
            finito(true);
            codice_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EsitoProgramma esito;
    esito.codice = codice_;
    // The files are read only after the end is collected, so they hold everything the program
    // wrote.
    esito.out = leggiFile(out_);
    esito.err = leggiFile(err_);
    return esito;
}

// `aperti` is taken by value so the files found under `cartelle` can be added to it. Files whose
// name ends with Riepilogo.txt are skipped, and EXPECT_EQ reports every file and message that
// matches rather than stopping at the first.
void nessunMessaggioNeiFileAperti(std::vector<std::filesystem::path> aperti,
                                  const std::vector<std::filesystem::path>& cartelle,
                                  const std::vector<std::string>& messaggi) {
    for (const std::filesystem::path& cartella : cartelle)
        for (const auto& f : std::filesystem::recursive_directory_iterator(cartella))
            if (f.is_regular_file() && !f.path().filename().string().ends_with("Riepilogo.txt"))
                aperti.push_back(f.path());
    for (const std::filesystem::path& f : aperti) {
        const std::string c = leggiFile(f);
        for (const std::string& messaggio : messaggi)
            EXPECT_EQ(c.find(messaggio), std::string::npos) << f << ": " << messaggio;
    }
}

} // namespace ledrix::test
