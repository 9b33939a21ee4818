#pragma once

#include "export/Righe.h"

namespace ledrix {

class TConfigurazione;
struct CampiRicavi;

// Length of both lines of a day of the revenue file.
inline constexpr int kLunghezzaRigaRicavi = 189;

// Appends the total line and the revenue line of the current row of `ricavi` (fields of
// dxMemDataRicavi). `progressivo` is the document number written in both; the caller sets
// it. The cursor does not move.
void RigheRicavi(const CampiRicavi& ricavi, const TConfigurazione& cfg, int progressivo,
                 Righe& righe);

} // namespace ledrix
