#pragma once

#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace ledrix {

// The open-item reference (partita) of a deposit: the four-digit year of its date and its
// number zero-filled to six digits ("2024000012"). The extraction builds it from the number
// read, the renumbering again from the number it gives.
std::string PartitaDeposito(TDateTime data, std::string_view numero);

} // namespace ledrix
