#pragma once

namespace ledrix {

class Operator;
class ReviewGrid;
class TConfigurazione;

// "Esporta Excel": writes each top-level tab of the grid, in order, as an .xls workbook
// named after the tab's caption into the export folder `CartellaEsportazione`, then tells the
// operator it is done. Shows "Cartella non raggiungibile" when the folder cannot be created.
// Each workbook holds the columns the view shows, in the order and with the captions it shows
// them, and every row of its table; an edit still open in a view is posted first.
void EsportaGrigliaExcel(ReviewGrid& grid, const TConfigurazione& config);
// The same with the messages going to `op` (the data module's operator).
void EsportaGrigliaExcel(ReviewGrid& grid, const TConfigurazione& config, Operator& op);

} // namespace ledrix
