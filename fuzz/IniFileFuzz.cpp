// config.ini as arbitrary bytes: parsing, every read the settings make, and writes.
#include "FuzzCheck.h"
#include "platform/Convert.h"
#include "platform/IniFile.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace ledrix;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini(bytes);
    // Lines that nobody writes keep their bytes.
    check(ini.bytes() == bytes);

    for (const std::string& section : ini.ReadSections()) {
        check(ini.SectionExists(section));
        for (const auto& [key, value] : ini.ReadSectionValues(section)) {
            check(value.size() <= 4 * IniFile::kMaxValueLength);
            (void)ini.ValueExists(section, key);
            (void)ini.ReadString(section, key, "def");
            (void)ini.ReadInteger(section, key, 7);
            (void)ini.ReadBool(section, key, true);
            (void)ini.ReadDate(section, key, TDateTime(0.5));
        }
    }

    // What the settings object does on saving: a key replaced or added, a list section
    // erased and written again. Every write must read back as written.
    ini.WriteString("Ledrix", "RecordAn", "XY");
    ini.WriteInteger("Generale", "PeriodoSalvataggio", -1);
    ini.WriteDate("Ledrix", "Data Attivazione", TDateTime(45356.0));
    ini.EraseSection("Associazione Enti");
    ini.WriteString("Associazione Enti", "01234567890", "77");
    for (int round = 0; round < 2; ++round) {
        check(ini.ReadString("Ledrix", "RecordAn", "") == "XY");
        check(ini.ReadInteger("Generale", "PeriodoSalvataggio", 0) == -1);
        check(ini.ReadDate("Ledrix", "Data Attivazione", TDateTime()) == TDateTime(45356.0));
        check(ini.ReadString("Associazione Enti", "01234567890", "") == "77");
        ini = IniFile(ini.bytes());
    }
    return 0;
}
