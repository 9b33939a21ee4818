/*
 * Writes the table as tab-separated text, a header row of field names then one row per record,
 * each line ending in CRLF, converted to Windows-1252 and written atomically.
 */
#include "data/MemTable.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

#include <string>

namespace ledrix {

void TMemTable::SaveToTextFile(const std::filesystem::path& path) const {
    std::string text;
    const int nf = fieldCount();
    // Field 0 is left out of both the header and the rows, so output columns start at index 1.
    for (int f = 1; f < nf; ++f) {
        if (f > 1)
            text += '\t';
        text += fields()[static_cast<std::size_t>(f)].name;
    }
    text += "\r\n";
    const int rows = RecordCount();
    for (int r = 0; r < rows; ++r) {
        for (int f = 1; f < nf; ++f) {
            if (f > 1)
                text += '\t';
            text += editTextAt(r, f);
        }
        text += "\r\n";
    }
    // The whole text is built in memory before this single write.
    writeFileAtomic(path, Utf8ToWin1252(text));
}

} // namespace ledrix
