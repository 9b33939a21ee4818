/*
 * Writes the table as TAB-separated text: a header of field names, then one line per row in table
 * order built from each field's edit text, every line ending in CR LF. The UTF-8 text is turned
 * into Windows-1252 only once, at the end. The file variant passes exactly these bytes to
 * writeFileAtomic.
 */
#include "tables/MemTable.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"

#include <string>

namespace ledrix {

std::string TMemTable::SaveToText() const {
    std::string text;
    const int nf = fieldCount();
    // Starting at 1 leaves out RecId, which is always field 0.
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
            // A TAB or line break inside a value would break the row.
            text += senzaCaratteriDiControllo(editTextAt(r, f));
        }
        text += "\r\n";
    }
    return Utf8ToWin1252(text);
}

void TMemTable::SaveToTextFile(const std::filesystem::path& path) const {
    writeFileAtomic(path, SaveToText());
}

} // namespace ledrix
