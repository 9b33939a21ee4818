#pragma once

#include "platform/Errors.h"

#include <string>
#include <vector>

namespace ledrix {

class TDataModule1;

// A row of a working table that the export must not write as it stands: the message names
// the tab and the row, and a window selects it.
class ERigaDaCorreggere : public EDatiDaCorreggere {
public:
    ERigaDaCorreggere(const std::string& testo, std::string tabella, int riga)
        : EDatiDaCorreggere(testo), tabella_(std::move(tabella)), riga_(riga) {}

    // The working table ("dxMemDataFatture") and the 0-based row in its current order.
    const std::string& tabella() const { return tabella_; }
    int riga() const { return riga_; }

private:
    std::string tabella_;
    int riga_;
};

// The last check of what an export is about to write, on the working tables as they stand at
// that moment (a window's edits, added and deleted rows included): the same for the window
// and the batch run, before any file is made.
// - every invoice and deposit balances: its total is the sum of its parts;
// - every customer that a movement names is in the customer table;
// - no customer code stands both for a paying body and for a patient;
// - every receipt whose invoice number changed since the extraction read it (or that was
//   added) names an invoice of its customer in the export (asked:
//   Lacuna::IncassiSenzaFattura);
// - no two invoices or credit notes carry the same number in the same financial year
//   (asked: Lacuna::NumeriDoppi).
// A refusal throws ERigaDaCorreggere or EDatiDaCorreggere; numbers missing inside a year's
// range are told as a warning and added to `avvisi`, the warnings of the summary.
void controlloFinale(TDataModule1& dm, std::vector<std::string>& avvisi);

} // namespace ledrix
