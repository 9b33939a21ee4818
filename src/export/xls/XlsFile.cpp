// Saving a workbook: its BIFF8 stream in a compound document, replacing the target in one step.
#include "export/xls/CompoundFile.h"
#include "export/xls/XlsWorkbook.h"

#include "platform/Errors.h"
#include "platform/MotivoErrore.h"

#include <system_error>

namespace ledrix::xls {

// Only the path is shown when `why` is empty.
void failWriting(const std::filesystem::path& shownAs, const std::string& why) {
    const std::u8string s = shownAs.u8string();
    throw EFileError("Impossibile scrivere il file " + std::string(s.begin(), s.end()) +
                     (why.empty() ? std::string() : ": " + why));
}

// The stream is built before anything touches the disk, so a failure here leaves no file behind.
void XlsWorkbook::saveAs(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> data = workbookStream();
    // The ".tmp" file sits beside the target, so the rename stays within one directory.
    std::filesystem::path temp = path;
    temp += ".tmp";
    try {
        writeCompoundFile(temp, "Workbook", data, path);
        std::error_code ec;
        std::filesystem::rename(temp, path, ec);
        if (ec)
            failWriting(path, motivoErrore(ec));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

} // namespace ledrix::xls
