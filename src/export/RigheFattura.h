#pragma once

#include "export/Righe.h"

namespace ledrix {

class TConfigurazione;
struct CampiFatture;

// Line lengths of the invoice file.
inline constexpr int kLunghezzaMovimentoCliente = 173;
inline constexpr int kLunghezzaMovimento = 189;
inline constexpr int kLunghezzaRigaIva = 47;

// Appends the lines of the current row of `fatture` (fields of dxMemDataFatture): customer
// movement, stamp-duty movement (only with Bollo), revenue movement, VAT line of the taxable
// amount, VAT line of the stamp duty (only with Bollo). The cursor does not move.
void RigheFattura(const CampiFatture& fatture, const TConfigurazione& cfg, Righe& righe);

} // namespace ledrix
