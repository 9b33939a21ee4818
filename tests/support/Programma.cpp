/*
 * Runs a program to its end through the system shell, sending its standard output and error to two
 * files in `cartella` and reading them back afterwards; on POSIX standard input comes from
 * /dev/null. The program's path and each argument are quoted for the platform's shell, so spaces
 * and shell characters reach the program unchanged.
 */
#include "support/Programma.h"

#include "support/LeggiFile.h"

#include "platform/Paths.h"

#include <cstdlib>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#endif

namespace ledrix::test {

namespace {

#ifdef _WIN32
std::wstring virgolette(const std::filesystem::path& p) {
    return L"\"" + p.wstring() + L"\"";
}
#else
std::string virgolette(const std::string& s) {
    std::string q = "'";
    // Each single quote becomes '\'' (close the quote, add an escaped quote, reopen it), so it's
    // becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
#endif

} // namespace

EsitoProgramma eseguiProgramma(const std::filesystem::path& programma,
                               const std::vector<std::string>& argomenti,
                               const std::filesystem::path& cartella) {
    const auto out = cartella / "programma.out";
    const auto err = cartella / "programma.err";
    EsitoProgramma esito;
#ifdef _WIN32
    std::wstring cmd = virgolette(programma);
    for (const std::string& a : argomenti)
        cmd += L" " + virgolette(pathFromUtf8(a));
    cmd += L" >" + virgolette(out) + L" 2>" + virgolette(err);
    // cmd.exe /c drops the first and the last quote of a line that starts with one.
    esito.codice = _wsystem((L"\"" + cmd + L"\"").c_str());
#else
    std::string cmd = virgolette(programma.string());
    for (const std::string& a : argomenti)
        cmd += " " + virgolette(a);
    cmd += " >" + virgolette(out.string()) + " 2>" + virgolette(err.string()) + " </dev/null";
    const int stato = std::system(cmd.c_str());
    // A program ended by a signal, or a status the shell could not produce, reports -1 instead of
    // an exit code.
    esito.codice = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
#endif
    esito.out = leggiFile(out);
    esito.err = leggiFile(err);
    return esito;
}

std::filesystem::path programmaAccanto(const std::string& nome) {
#ifdef _WIN32
    return executableFolder() / pathFromUtf8(nome + ".exe");
#else
    return executableFolder() / nome;
#endif
}

} // namespace ledrix::test
