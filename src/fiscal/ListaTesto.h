#pragma once

#include "tables/MemTable.h"

#include <filesystem>
#include <string_view>

namespace ledrix {

// Reads a list text file (the format the lists are saved in: a TAB-separated header of field
// names, then one TAB-separated line per row, Windows-1252, CR LF) into `lista`.
// A file without lines changes nothing. Otherwise the list is emptied; header names that
// the list lacks make their column ignored; a line with as many values as the header becomes
// a row, each non-empty value set from its text. A line with another number of values is
// skipped, and after the whole file "Invalid stream format" is raised if any was; rows read
// before stay in the list. A value that cannot be converted to its field raises the
// conversion error at once (the row being read is not added).
void CaricaListaDaTesto(TMemTable& lista, std::string_view bytes);

// The same from a file; a file that cannot be read raises EFileError with the reason.
void CaricaListaDaFile(TMemTable& lista, const std::filesystem::path& file);

} // namespace ledrix
