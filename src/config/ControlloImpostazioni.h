#pragma once

#include "platform/Errors.h"

namespace ledrix {

class TConfigurazione;

// A setting that would send the export somewhere wrong. The batch run ends with exit code 2.
class EImpostazioneNonValida : public Error {
public:
    using Error::Error;
};

// Refuses, before anything is read or written, the settings that would send the export
// somewhere wrong: an empty CartellaSalvataggio while it decides the export folder, a
// SuffissoSalvataggio that leads out of the export folder, a [File] line without a path and,
// when `periodoPredefinito` (the batch run without --dal/--al), a PeriodoSalvataggio that
// names no period. Throws EImpostazioneNonValida naming the key, its value and the remedy.
void ControllaImpostazioni(const TConfigurazione& cfg, bool periodoPredefinito);

} // namespace ledrix
