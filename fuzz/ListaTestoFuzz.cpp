// The list text import of the conflict dialog, on arbitrary bytes.
#include "FuzzCheck.h"
#include "fiscal/ListaTesto.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "tables/WorkingTables.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace ledrix;
using fuzz::check;

namespace {

// The rows as the list file would hold them (without the header).
std::string righe(const TMemTable& t) {
    std::string out;
    for (int r = 0; r < t.RecordCount(); ++r) {
        for (int f = 1; f < t.fieldCount(); ++f) {
            if (f > 1)
                out += '\t';
            out += t.editTextAt(r, f);
        }
        out += "\r\n";
    }
    return out;
}

std::string intestazione(const TMemTable& t) {
    std::string out;
    for (int f = 1; f < t.fieldCount(); ++f) {
        if (f > 1)
            out += '\t';
        out += t.fields()[static_cast<std::size_t>(f)].name;
    }
    return out + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TMemTable lista(tableDxMemDataCodFisc());
    lista.Open();
    try {
        CaricaListaDaTesto(lista, bytes);
    } catch (const Error&) {
        // Conversion errors and "Invalid stream format" are the import's own answers.
        return 0;
    }
    // What was loaded saves and loads again to the same list.
    const std::string salvate = righe(lista);
    TMemTable copia(tableDxMemDataCodFisc());
    copia.Open();
    CaricaListaDaTesto(copia, Utf8ToWin1252(intestazione(lista) + salvate));
    check(righe(copia) == salvate);
    return 0;
}
