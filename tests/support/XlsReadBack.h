#pragma once

// Reads an .xls workbook back with an independent reader (python3-xlrd, through
// tests/fixtures/xls_dump.py) so that tests compare what another program sees.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef LEDRIX_FIXTURES_DIR
#error "LEDRIX_FIXTURES_DIR must name tests/fixtures"
#endif

namespace ledrix::test {

struct XlsCellDump {
    std::string kind; // text, number, date, bool
    std::string value;
    friend bool operator==(const XlsCellDump&, const XlsCellDump&) = default;
};

struct XlsSheetDump {
    std::string name;
    int rows = 0;
    int cols = 0;
    std::map<std::pair<int, int>, XlsCellDump> cells;

    // The cell at (row, col); kind "empty" when the reader has no value there.
    XlsCellDump at(int row, int col) const {
        const auto it = cells.find({row, col});
        return it == cells.end() ? XlsCellDump{"empty", ""} : it->second;
    }
};

inline std::string xlsUnescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::vector<std::string> xlsSplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

// Throws std::runtime_error with the reader's output when it cannot read the file.
inline std::vector<XlsSheetDump> readXls(const std::filesystem::path& file) {
    // The system interpreter carries Debian's python3-xlrd; a python3 first on PATH may not.
    const std::string python =
        std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string cmd =
        python + " '" + LEDRIX_FIXTURES_DIR + "/xls_dump.py' '" + file.string() + "' 2>&1";
    struct PipeClose {
        void operator()(FILE* f) const { pclose(f); }
    };
    std::unique_ptr<FILE, PipeClose> pipe(popen(cmd.c_str(), "r"));
    if (!pipe)
        throw std::runtime_error("cannot run " + cmd);
    std::string output;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0)
        output.append(buf, n);
    const int status = pclose(pipe.release());
    if (status != 0)
        throw std::runtime_error("xlrd could not read " + file.string() + ":\n" + output);

    std::vector<XlsSheetDump> sheets;
    std::size_t pos = 0;
    while (pos < output.size()) {
        std::size_t end = output.find('\n', pos);
        if (end == std::string::npos)
            end = output.size();
        const auto parts = xlsSplitTabs(output.substr(pos, end - pos));
        pos = end + 1;
        if (parts.size() == 4 && parts[0] == "sheet") {
            sheets.push_back({xlsUnescape(parts[1]), std::stoi(parts[2]), std::stoi(parts[3]), {}});
        } else if (parts.size() == 5 && parts[0] == "cell" && !sheets.empty()) {
            sheets.back().cells[{std::stoi(parts[1]), std::stoi(parts[2])}] = {
                parts[3], xlsUnescape(parts[4])};
        }
    }
    return sheets;
}

} // namespace ledrix::test
