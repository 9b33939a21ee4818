/*
 * Fills the daily revenue table from two queries covering dataDa to the whole of dataAl. The
 * revenue query gives one row per day. Each credit note is then added onto its day's row, or
 * becomes a new row when that day had no revenue. TestoQueryRicavi chooses the revenue query text
 * by configuration.
 */
#include "extract/Ricavi.h"

#include "data/TDataModule1.h"
#include "extract/Testi.h"
#include "extract/TestiQuery.h"
#include "tables/TableGuards.h"
#include "tables/WorkingTables.h"

namespace ledrix {

const char* TestoQueryRicavi(const TConfigurazione& cfg) {
    // FRicavisuFatture selects revenue from invoices; otherwise revenue comes from services.
    return cfg.FRicavisuFatture ? sql::RicaviFatture : sql::RicaviPrestazioni;
}

namespace {

void aggiungiGiorno(TMemTable& r, CampiRicavi& campi, const std::string& esercizio,
                    TDateTime giorno, Currency totale) {
    PendingRow row(r);
    campi.Esercizio.setString(esercizio);
    campi.Descrizione.setString("Ricavo Giornaliero");
    campi.Data.setDateTime(giorno);
    campi.TotImponibile.setCurrency(totale);
    campi.TotIncassi.setCurrency(totale);
    // numGiorno is the day of the year of the row's date.
    campi.numGiorno.setInteger(giorno.dayOfYear());
    row.post();
}

} // namespace

void AggiungiRicavi(TDataModule1& dm, TDateTime dataDa, TDateTime dataAl) {
    FbQuery& ricavi = dm.IBDataSetExportRicavi;
    FbQuery& noteCredito = dm.IBDataSetExportRicaviNC;
    for (FbQuery* q : {&ricavi, &noteCredito}) {
        q->setParamDate("Data1", dataDa);
        // The upper bound is the end of the day, so movements on the last day are counted.
        q->setParamDate("Data2", dataAl.endOfDay());
        q->open();
    }

    TMemTable& r = dm.tabelle.dxMemDataRicavi;
    CampiRicavi campi(r);
    const std::string esercizio = Anno4(dataAl);
    const int colData = ricavi.fieldIndex("data");
    const int colTotale = ricavi.fieldIndex("TOTIMPONIBILE");
    for (; !ricavi.eof(); ricavi.next())
        aggiungiGiorno(r, campi, esercizio, ricavi.asDateTime(colData).datePart(),
                       ricavi.asCurrency(colTotale));

    const int ncData = noteCredito.fieldIndex("data");
    const int ncTotale = noteCredito.fieldIndex("TOTIMPONIBILE");
    for (; !noteCredito.eof(); noteCredito.next()) {
        const TDateTime giorno = noteCredito.asDateTime(ncData).datePart();
        // A credit note on a day that already has revenue edits that row. A null amount leaves
        // TotImponibile as it was, and TotIncassi always follows TotImponibile.
        if (r.Locate("Data", {Value{giorno}})) {
            PendingRow row(r, PendingRow::Edit);
            TField& tot = campi.TotImponibile;
            if (!noteCredito.isNull(ncTotale))
                tot.setCurrency(tot.asCurrency() + noteCredito.asCurrency(ncTotale));
            campi.TotIncassi.setCurrency(tot.asCurrency());
            row.post();
        } else {
            // A day with only credit notes gets a row of its own, carrying the credit note's
            // amount.
            aggiungiGiorno(r, campi, esercizio, giorno, noteCredito.asCurrency(ncTotale));
        }
    }

    ricavi.close();
    noteCredito.close();
}

} // namespace ledrix
