#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ledrix::test {

struct EsitoProgramma {
    int codice = -1;
    std::string out; // standard output, as the bytes the program wrote
    std::string err; // standard error
};

// Runs `programma` with `argomenti` (UTF-8; on Windows they reach it as the wide command
// line) and waits for its end; its output goes through files in `cartella`.
EsitoProgramma eseguiProgramma(const std::filesystem::path& programma,
                               const std::vector<std::string>& argomenti,
                               const std::filesystem::path& cartella);

// A program built beside the running test program ("name.exe" on Windows).
std::filesystem::path programmaAccanto(const std::string& nome);

} // namespace ledrix::test
