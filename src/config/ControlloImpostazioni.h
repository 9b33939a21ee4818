#pragma once

#include "platform/Errors.h"

#include <string>
#include <vector>

namespace ledrix {

class TConfigurazione;

// A setting that would send the export somewhere wrong. The batch run ends with exit code 2.
class EImpostazioneNonValida : public Error {
public:
    using Error::Error;
};

// Refuses, before anything is read or written, the settings that would send the export
// somewhere wrong: an empty CartellaSalvataggio, or one that config.ini cut, while it decides
// the export folder; an export folder whose path the system would refuse or cut; a
// SuffissoSalvataggio that leads out of the export folder or makes the files hidden (a
// leading "."); a [File] line without a path and, when `periodoPredefinito` (the batch run
// without --dal/--al), a PeriodoSalvataggio that names no period or is not a number. Throws
// EImpostazioneNonValida naming the key, its value and the remedy.
void ControllaImpostazioni(const TConfigurazione& cfg, bool periodoPredefinito);

// What the run goes on with but the operator should know: a second [File] section, whose
// databases are not read.
std::vector<std::string> AvvisiImpostazioni(const TConfigurazione& cfg);

} // namespace ledrix
