#pragma once

#include "config/TConfigurazione.h"
#include "tables/MemTable.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ledrix::test {

// Settings of the export examples: RA, 11290, COG, FT/NC, branch 01, open-item branch 02,
// activation 1 January 2020, the example accounts and codes. Loaded from a file that does
// not exist, so nothing else comes from the machine.
std::unique_ptr<TConfigurazione> impostazioniEsempio();
void applicaImpostazioniEsempio(TConfigurazione& cfg);

// Empty working tables of the data module's definitions, for testing the builders alone.
std::unique_ptr<TMemTable> tabellaAnagrafica();
std::unique_ptr<TMemTable> tabellaFatture();
std::unique_ptr<TMemTable> tabellaDepositi();
std::unique_ptr<TMemTable> tabellaPagamenti();
std::unique_ptr<TMemTable> tabellaRicavi();

// Appends and posts one row whose named fields get the given values.
using ValoriRiga = std::vector<std::pair<std::string, Value>>;
void aggiungiRiga(TMemTable& table, const ValoriRiga& valori);

// `base` with the values of `cambi` replacing (or adding) fields of the same name.
ValoriRiga con(ValoriRiga base, const ValoriRiga& cambi);

// The example rows: customer 00001045 (a person), invoice 45 of 5 March 2024 with stamp
// duty, deposit 12 of 5 March 2024 with stamp duty, payment of invoice 45 on 20 March 2024,
// revenue of 5 March 2024.
ValoriRiga esempioCliente();
ValoriRiga esempioFattura();
ValoriRiga esempioDeposito();
ValoriRiga esempioIncasso();
ValoriRiga esempioRicavi();

// "·" stands for a space in the expected lines of the tests.
std::string conPunti(std::string_view withDots);
// Number of characters (code points) of a UTF-8 text.
std::size_t caratteri(std::string_view utf8);

TDateTime giorno(int year, int month, int day);
Currency euro(double amount);

// The names of the entries of `folder`, sorted.
std::vector<std::string> nomiNellaCartella(const std::filesystem::path& folder);

} // namespace ledrix::test
