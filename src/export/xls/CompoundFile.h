#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ledrix::xls {

// The OLE2 compound document that carries a workbook. The build picks the implementation:
// libgsf (CompoundFileGsf.cpp) or, on Windows, ole32's structured storage
// (CompoundFileOle32.cpp).
//
// Creates `file`, or truncates an existing one, holding one stream `streamName` under the root
// storage with `data` as its content. On failure throws EFileError naming `shownAs` (the
// file the operator asked for) with the reason; `file` may then be left half written.
void writeCompoundFile(const std::filesystem::path& file, const std::string& streamName,
                       const std::vector<std::uint8_t>& data, const std::filesystem::path& shownAs);

// The text "Impossibile scrivere il file <path>[: why]" of the errors above.
[[noreturn]] void failWriting(const std::filesystem::path& shownAs, const std::string& why);

} // namespace ledrix::xls
