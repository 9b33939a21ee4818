#pragma once

// Reads an .xls workbook back with an independent reader (python3-xlrd, through
// tests/fixtures/xls_dump.py) so that tests compare what another program sees.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

inline std::string xlsEscape(const std::string& s) {
    std::string out;
    for (const char c : s)
        out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

// The sheets as xls_dump.py prints them.
inline std::string xlsDumpText(const std::vector<XlsSheetDump>& sheets) {
    std::string out;
    for (const auto& s : sheets) {
        out += "sheet\t" + xlsEscape(s.name) + "\t" + std::to_string(s.rows) + "\t" +
               std::to_string(s.cols) + "\n";
        for (const auto& [at, cell] : s.cells)
            out += "cell\t" + std::to_string(at.first) + "\t" + std::to_string(at.second) + "\t" +
                   cell.kind + "\t" + xlsEscape(cell.value) + "\n";
    }
    return out.empty() ? "\n" : out;
}

#ifndef _WIN32

// What xls_dump.py prints for `file`. Throws std::runtime_error with the reader's output
// when it cannot read the file.
inline std::string xlsDumpOutput(const std::filesystem::path& file) {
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
    return output;
}

inline std::vector<XlsSheetDump> parseXlsDump(const std::string& output) {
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

// Throws std::runtime_error with the reader's output when it cannot read the file.
inline std::vector<XlsSheetDump> readXls(const std::filesystem::path& file) {
    return parseXlsDump(xlsDumpOutput(file));
}

#endif

// Expects the reader to see exactly `want` in `file`, every sheet and cell. A Windows build
// cannot start the reader: the workbook and the expected reading (as xls_dump.py prints it)
// are left in the folder LEDRIX_XLS_READBACK_DIR, and scripts/test-windows.sh reads them back
// with xlrd on the build machine and fails on any difference.
inline void expectXlsReadsAs(const std::filesystem::path& file,
                             const std::vector<XlsSheetDump>& want) {
#ifdef _WIN32
    const char* dir = std::getenv("LEDRIX_XLS_READBACK_DIR");
    if (!dir || !*dir) {
        ADD_FAILURE() << "LEDRIX_XLS_READBACK_DIR is not set: " << file.string()
                      << " cannot be read back";
        return;
    }
    static int count = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path base =
        std::filesystem::path(dir) /
        (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(++count));
    std::filesystem::create_directories(base.parent_path());
    std::filesystem::path copy = base;
    std::filesystem::copy_file(file, copy += ".xls",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::path expected = base;
    std::ofstream(expected += ".expected", std::ios::binary) << xlsDumpText(want);
#else
    const std::string output = xlsDumpOutput(file);
    const auto got = parseXlsDump(output);
    ASSERT_EQ(got.size(), want.size()) << file;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << "sheet " << i;
        EXPECT_EQ(got[i].rows, want[i].rows) << want[i].name;
        EXPECT_EQ(got[i].cols, want[i].cols) << want[i].name;
        if (got[i].cells == want[i].cells)
            continue;
        // The first cell that differs, in reading order.
        auto g = got[i].cells.begin();
        auto w = want[i].cells.begin();
        while (g != got[i].cells.end() && w != want[i].cells.end() && *g == *w)
            ++g, ++w;
        const auto& at = (w != want[i].cells.end() ? w : g)->first;
        ADD_FAILURE() << want[i].name << " row " << at.first << " col " << at.second << ": got "
                      << got[i].at(at.first, at.second).kind << " \""
                      << got[i].at(at.first, at.second).value << "\", want "
                      << want[i].at(at.first, at.second).kind << " \""
                      << want[i].at(at.first, at.second).value << "\"";
    }
    // The text a Windows run leaves for the comparison is the reader's own.
    if (!::testing::Test::HasFailure()) {
        EXPECT_EQ(xlsDumpText(want), output);
    }
#endif
}

} // namespace ledrix::test
