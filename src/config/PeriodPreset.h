#pragma once

#include "platform/DateTime.h"

namespace ledrix {

// The two ends of a date range, both included.
struct DateRange {
    TDateTime dal;
    TDateTime al;
};

// The date range that the main window presets from `FPeriodoSalvataggio` on the day `oggi`
// (0 "Giorno Corrente" ... 6 "Mese Precedente"). Any other value gives 1 January 2013 for
// both ends, the pickers' initial date. Pure, so the window and the command line share it.
DateRange PeriodoPredefinito(int periodo, TDateTime oggi);

// The initial date of both pickers when no preset applies.
TDateTime DataInizialeSelettori();

} // namespace ledrix
