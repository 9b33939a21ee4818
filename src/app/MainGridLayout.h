#pragma once

#include "widgets/GridDefs.h"

#include <vector>

namespace ledrix {

class TDataModule1;

// The views of the main window's grid, tab by tab: "Anagrafica", "Fatture", "Depositi",
// "Incassi", "Ricavi" and the hidden "Partite Aperte" with its detail rows.
std::vector<ViewDef> mainGridViews(TDataModule1& dm);

} // namespace ledrix
