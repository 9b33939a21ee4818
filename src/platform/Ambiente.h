#pragma once

#include <optional>
#include <string>

namespace ledrix {

// The value of the environment variable `nome` as UTF-8; nullopt when it is not set.
std::optional<std::string> variabileAmbiente(const char* nome);

} // namespace ledrix
