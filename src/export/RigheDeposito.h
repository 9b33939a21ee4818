#pragma once

#include "export/Righe.h"

namespace ledrix {

class TConfigurazione;
struct CampiDepositi;

// Length of every line of the deposit file.
inline constexpr int kLunghezzaRigaDeposito = 189;

// Adds one to `progressivo`, then appends the lines of the current row of `depositi` (fields
// of dxMemDataDepositi): receipt lines for the customer, the stamp duty (only with Bollo) and
// the deposit account, then collection lines for the customer and the payment account. All
// carry the new `progressivo`. The cursor does not move.
void RigheDeposito(const CampiDepositi& depositi, const TConfigurazione& cfg, int& progressivo,
                   Righe& righe);

} // namespace ledrix
