#pragma once

// A program started in the background, so that a test can act on it while it runs (send it
// a signal; on Windows press Ctrl+C in its console) and then collect its end.
//
//   ProgrammaInCorso p(programmaAccanto("ledrix-export-batch"), {"--batch", ...}, dir.path());
//   ASSERT_TRUE(p.attendiFile(cartella / ".ledrix-export.lock"));
//   p.segnala(SIGTERM);
//   const EsitoProgramma e = p.attendi();
//
// No test can hang on it: a program still running two minutes after attendi() or
// attendiFile() began is killed (attendi() then gives the code -1), and the destructor
// kills one that was never waited for.

#include "support/Programma.h"

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace ledrix::test {

class ProgrammaInCorso {
public:
    // Standard input is the null device, output and error go to files in `cartella`. With
    // `chiudiStandard` the program starts with descriptors 0, 1 and 2 closed. `ambiente`:
    // "NAME=value" entries that replace or add to the test's environment. On Windows neither
    // is offered (std::logic_error), and the program shares the test's console.
    ProgrammaInCorso(const std::filesystem::path& programma,
                     const std::vector<std::string>& argomenti,
                     const std::filesystem::path& cartella, bool chiudiStandard = false,
                     const std::vector<std::string>& ambiente = {});
    ~ProgrammaInCorso();
    ProgrammaInCorso(const ProgrammaInCorso&) = delete;
    ProgrammaInCorso& operator=(const ProgrammaInCorso&) = delete;

    // Whether `file` appeared while the program ran (false when it ended first).
    bool attendiFile(const std::filesystem::path& file);
#ifdef _WIN32
    // Ctrl+C in the console the program shares with the test (the test itself lets it pass);
    // false, with the system's error in `errore`, when there is no console to press it in.
    bool premiCtrlC(std::string& errore);
#else
    void segnala(int segnale);
#endif
    // The program's end: its exit code (-1 when a signal ended it), output and error.
    EsitoProgramma attendi();

private:
    // Collects the end of the program if it has ended; true then.
    bool finito(bool aspetta);
    // Kills the program if it still runs.
    void termina();

#ifdef _WIN32
    void* processo_ = nullptr; // the process's handle while it runs
#else
    pid_t pid_ = -1;
#endif
    int codice_ = -1;
    std::filesystem::path out_, err_;
};

// After a run started with `chiudiStandard`: none of `messaggi` (texts the program writes to
// standard output or error) stands in `aperti` (its databases) or in any file under
// `cartelle` (its export folder, its engine's lock folder), the summary aside, which counts
// "righe" of its own.
void nessunMessaggioNeiFileAperti(std::vector<std::filesystem::path> aperti,
                                  const std::vector<std::filesystem::path>& cartelle,
                                  const std::vector<std::string>& messaggi);

} // namespace ledrix::test
