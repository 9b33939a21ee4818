#pragma once

#include <filesystem>
#include <string>

namespace ledrix::test {

// The bytes of a file as they are on disk (no newline translation); "" when the file is
// missing or cannot be opened, so that a test may compare what is there with what should be.
std::string leggiFile(const std::filesystem::path& file);

} // namespace ledrix::test
