#pragma once

#include <string>

namespace ledrix {

class TConfigurazione;
struct CampiAnagrafica;

// Length of every line of the customer file.
inline constexpr int kLunghezzaRigaCliente = 627;

// The customer-file line of the current row of `anagrafica` (a table with the fields of
// dxMemDataAnagr). Reads the row only; the cursor does not move.
std::string RigaCliente(const CampiAnagrafica& anagrafica, const TConfigurazione& cfg);

// True (indicator "S") when `cf`, or failing that a non-empty `cfQuintor`, has exactly 11
// characters (a VAT number); false ("N") otherwise.
bool clienteConPartitaIva(const std::string& cf, const std::string& cfQuintor);

} // namespace ledrix
