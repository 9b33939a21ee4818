#pragma once

#include "platform/DateTime.h"

namespace ledrix {

class TConfigurazione;
class TDataModule1;

// The revenue query's text: from the invoices when FRicavisuFatture, else from treatments.
const char* TestoQueryRicavi(const TConfigurazione& cfg);

// Adds the daily revenue of the database that the revenue queries are bound to: one row per
// day of revenue, then the day's credit notes set against the first row of that day.
void AggiungiRicavi(TDataModule1& dm, TDateTime dataDa, TDateTime dataAl);

} // namespace ledrix
