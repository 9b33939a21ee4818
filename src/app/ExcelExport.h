#pragma once

namespace ledrix {

class ReviewGrid;
class TConfigurazione;

// "Esporta Excel": writes each top-level tab of the grid, in order, as an .xls workbook
// named after the tab's caption into the export folder `CartellaEsportazione`, then tells the
// operator it is done. Shows "Cartella non raggiungibile" when the folder cannot be created.
void EsportaGrigliaExcel(ReviewGrid& grid, const TConfigurazione& config);

} // namespace ledrix
