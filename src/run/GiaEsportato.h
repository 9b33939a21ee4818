#pragma once

#include "journal/Giornale.h"
#include "platform/DateTime.h"

#include <vector>

namespace ledrix {

class TDataModule1;

// The practice databases of config.ini by [File] label and path, in their order.
std::vector<DatabaseEsportato> databaseConfigurati(const TDataModule1& dm);

// Before an extraction of [dal, al]: when the journal of exports beside config.ini holds an
// export of one of the practice databases with days of this period, the operator is asked
// whether to go on (Operator::confirmAlreadyExported). A last journal line cut off is
// reported once. True to go on.
bool ConfermaPeriodoNonEsportato(TDataModule1& dm, TDateTime dal, TDateTime al);

} // namespace ledrix
