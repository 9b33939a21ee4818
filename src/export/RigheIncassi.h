#pragma once

#include "export/Righe.h"

namespace ledrix {

class TConfigurazione;
struct CampiIncassi;

// Line lengths of the receipts file: the payment-account line ends after the analytic code
// when that is empty.
inline constexpr int kLunghezzaIncassoCliente = 173;
inline constexpr int kLunghezzaIncassoConto = 189;
inline constexpr int kLunghezzaIncassoContoSenzaCoin = 183;

// Adds one to `progressivo`, then appends the customer line and the payment-account line of
// the current row of `pagamenti` (fields of dxMemDataPagamenti). The cursor does not move.
void RigheIncassi(const CampiIncassi& pagamenti, const TConfigurazione& cfg, int& progressivo,
                  Righe& righe);

} // namespace ledrix
