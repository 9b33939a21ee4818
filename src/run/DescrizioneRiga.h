#pragma once

#include <string>

namespace ledrix {

class TDataModule1;
class TMemTable;

// The current row of one of the exported working tables as the operator finds it again:
// the database it was read from (its [File] label), then the movement by kind, number, date,
// customer, patient file and names. "Database «Studio» (/dati/a.fdb), fattura n. 7 del
// 05/03/2024, cliente 10, cartella 1 (Rossi Mario)".
std::string descriviRiga(const TDataModule1& dm, TMemTable& tabella);

} // namespace ledrix
