/*
 * Builds sample data for export tests: a configuration with fixed sample settings, fresh working
 * tables, and rows of name/value pairs for a customer, an invoice, a deposit, a payment and a
 * day's revenue. Rows from esempio… are varied with con, then posted by aggiungiRiga into a table
 * from tabella…. conPunti and caratteri turn expected lines written with middle dots into plain
 * text and count their characters.
 */
#include "support/ExportFixtures.h"

#include "tables/WorkingTables.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace ledrix::test {

// Sets only these fields; every other setting keeps what the configuration already held.
void applicaImpostazioniEsempio(TConfigurazione& cfg) {
    cfg.FRecordAn = "RA";
    cfg.FMastro = "11290";
    cfg.FTipoRecordFattura = "COG";
    cfg.FTipoMovimentoFattura = "FT";
    cfg.FTipoMovimentoNotaDiCredito = "NC";
    cfg.FFiliale = "01";
    cfg.FFilialeEnte = "52";
    cfg.FFilialePartita = "02";
    cfg.FFilialePartitaEnte = "53";
    cfg.FDataAttivazione = TDateTime::fromDate(2020, 1, 1);
    cfg.FPDCBollo = "0500502003";
    cfg.FPDCFatture = "0100201007";
    cfg.FPDCRicavi = "0100201008";
    cfg.FPDCDeposito = "0400601004";
    cfg.FRicavisuFatture = false;
    cfg.FCCoinFatBollo = "CA596";
    cfg.FCCoinRicTot = "CA112004";
    cfg.FTipoRecordIVA = "IVA";
    cfg.FSiglaIva = "E10";
    cfg.FSiglaIvaBollo = "IFC";
    cfg.FTipoMovimentoRicevutaDeposito = "RCD";
    cfg.FTipoMovimentoIncassoDeposito = "IRD";
    cfg.FTipoMovimentoIncassi = "INC";
    cfg.FTipoMovimentoRicavi = "RIC";
}

std::unique_ptr<TMemTable> tabellaAnagrafica() {
    return std::make_unique<TMemTable>(tableDxMemDataAnagr());
}
std::unique_ptr<TMemTable> tabellaFatture() {
    return std::make_unique<TMemTable>(tableDxMemDataFatture());
}
std::unique_ptr<TMemTable> tabellaDepositi() {
    return std::make_unique<TMemTable>(tableDxMemDataDepositi());
}
std::unique_ptr<TMemTable> tabellaPagamenti() {
    return std::make_unique<TMemTable>(tableDxMemDataPagamenti());
}
std::unique_ptr<TMemTable> tabellaRicavi() {
    return std::make_unique<TMemTable>(tableDxMemDataRicavi());
}

// The configuration is built on a config.ini path under the system temp folder. The sample
// settings are applied after construction, so they override whatever it read.
std::unique_ptr<TConfigurazione> impostazioniEsempio() {
    auto cfg = std::make_unique<TConfigurazione>(std::filesystem::temp_directory_path() /
                                                 "ledrix-no-such-folder" / "config.ini");
    applicaImpostazioniEsempio(*cfg);
    return cfg;
}

void aggiungiRiga(TMemTable& table, const ValoriRiga& valori) {
    // Opens the table on first use, so a fresh table from tabella… needs no Open by the caller.
    if (!table.Active())
        table.Open();
    table.Append();
    // Fields are set in the row's order; fields not named keep the values they had after Append.
    for (const auto& [name, value] : valori)
        table.FieldByName(name).setValue(value);
    table.Post();
}

ValoriRiga con(ValoriRiga base, const ValoriRiga& cambi) {
    for (const auto& [name, value] : cambi) {
        bool found = false;
        // Every entry of base with the name gets the new value, duplicates included. A name
        // missing from base is appended at the end, e.g. con({{"a",1}}, {{"b",2},{"a",3}}) gives
        // a=3, b=2.
        for (auto& [n, v] : base) {
            if (n == name) {
                v = value;
                found = true;
            }
        }
        if (!found)
            base.emplace_back(name, value);
    }
    return base;
}

namespace {
Value testo(const char* s) {
    return std::string(s);
}
Value intero(std::int64_t n) {
    return n;
}
} // namespace

ValoriRiga esempioCliente() {
    return {{"codcli", testo("00001045")},
            {"Cognome", testo("ESEMPIO")},
            {"Nome", testo("PAZIENTE")},
            {"indirizzo", testo("VIA DEGLI ESEMPI 1")},
            {"cap", testo("20100")},
            {"citta", testo("MILANO")},
            {"provincia", testo("MI")},
            {"TELEFONO", testo("0200000000")},
            {"cf", testo("SMPPZN80A41F205X")},
            {"DATA_DI_NASCITA", giorno(1980, 1, 1)},
            {"SESSO", testo("F")},
            {"NATO_A", testo("MILANO")},
            {"PROV_NASCITA", testo("MI")},
            {"ente", intero(0)}};
}

ValoriRiga esempioFattura() {
    return {{"numero", intero(45)},
            {"Esercizio", testo("2024")},
            {"data", giorno(2024, 3, 5)},
            {"descrizione", testo("FATTURA 45")},
            {"codcli", testo("00001045")},
            {"Totale", euro(122.00)},
            {"Bollo", euro(2.00)},
            {"Importo", euro(120.00)},
            {"ente", intero(0)}};
}

ValoriRiga esempioDeposito() {
    return {{"numero", intero(12)},        {"Esercizio", testo("2024")},
            {"data", giorno(2024, 3, 5)},  {"Cognome", testo("ESEMPIO")},
            {"nome", testo("PAZIENTE")},   {"descrizione", testo("INCASSO DEPOSITO 12")},
            {"codcli", testo("00001045")}, {"tipopagledrix", testo("D00020")},
            {"Totale", euro(102.00)},      {"Bollo", euro(2.00)},
            {"Importo", euro(100.00)}};
}

ValoriRiga esempioIncasso() {
    return {{"numero", intero(45)},
            {"Esercizio", testo("2024")},
            {"data", giorno(2024, 3, 20)},
            {"descrizione", testo("PAGAMENTO FATTURA 45")},
            {"codcli", testo("00001045")},
            {"TIPOPAGLEDRIX", testo("D00020")},
            {"COIN", testo("CA112905")},
            {"Totale", euro(122.00)},
            {"ente", intero(0)}};
}

ValoriRiga esempioRicavi() {
    return {{"Data", giorno(2024, 3, 5)}, {"TotIncassi", euro(350.50)}};
}

std::string conPunti(std::string_view withDots) {
    // The middle dot U+00B7 is two bytes in UTF-8, so the search compares a two-byte slice at each
    // position.
    static constexpr std::string_view dot = "\u00B7";
    std::string out;
    for (std::size_t i = 0; i < withDots.size();) {
        // Near the end, substr returns a shorter slice, which cannot match, so the last byte is
        // copied as it is.
        if (withDots.substr(i, dot.size()) == dot) {
            out += ' ';
            i += dot.size();
        } else {
            out += withDots[i++];
        }
    }
    return out;
}

// Counts code points, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped, so
// "·" (0xC2 0xB7) counts as 1 and "a·" as 2.
std::size_t caratteri(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

TDateTime giorno(int year, int month, int day) {
    return TDateTime::fromDate(year, month, day);
}

Currency euro(double amount) {
    return Currency::fromDouble(amount);
}

// Lists only the folder's direct entries, files and subfolders alike, by name. Sorting makes the
// result independent of the order the file system returns, and a missing folder makes
// directory_iterator throw.
std::vector<std::string> nomiNellaCartella(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace ledrix::test
