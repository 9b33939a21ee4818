#include "support/LeggiFile.h"

#include <fstream>
#include <iterator>

namespace ledrix::test {

// Reads the whole file in binary mode through stream-buffer iterators; a file that cannot be
// opened gives empty text.
std::string leggiFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace ledrix::test
