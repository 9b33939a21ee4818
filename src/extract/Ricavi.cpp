#include "extract/Ricavi.h"

#include "data/TDataModule1.h"
#include "extract/Testi.h"
#include "extract/TestiQuery.h"
#include "tables/TableGuards.h"

namespace ledrix {

const char* TestoQueryRicavi(const TConfigurazione& cfg) {
    return cfg.FRicavisuFatture ? sql::RicaviFatture : sql::RicaviPrestazioni;
}

namespace {

void aggiungiGiorno(TMemTable& r, const std::string& esercizio, TDateTime giorno, Currency totale) {
    PendingRow row(r);
    r.FieldByName("Esercizio").setString(esercizio);
    r.FieldByName("Descrizione").setString("Ricavo Giornaliero");
    r.FieldByName("Data").setDateTime(giorno);
    r.FieldByName("TotImponibile").setCurrency(totale);
    r.FieldByName("TotIncassi").setCurrency(totale);
    r.FieldByName("numGiorno").setInteger(giorno.dayOfYear());
    row.post();
}

} // namespace

void AggiungiRicavi(TDataModule1& dm, TDateTime dataDa, TDateTime dataAl) {
    FbQuery& ricavi = dm.IBDataSetExportRicavi;
    FbQuery& noteCredito = dm.IBDataSetExportRicaviNC;
    for (FbQuery* q : {&ricavi, &noteCredito}) {
        q->setParamDate("Data1", dataDa);
        q->setParamDate("Data2", dataAl.endOfDay());
        q->open();
    }

    TMemTable& r = dm.dxMemDataRicavi;
    const std::string esercizio = Anno4(dataAl);
    const int colData = ricavi.fieldIndex("data");
    const int colTotale = ricavi.fieldIndex("TOTIMPONIBILE");
    for (; !ricavi.eof(); ricavi.next())
        aggiungiGiorno(r, esercizio, ricavi.asDateTime(colData).datePart(),
                       ricavi.asCurrency(colTotale));

    const int ncData = noteCredito.fieldIndex("data");
    const int ncTotale = noteCredito.fieldIndex("TOTIMPONIBILE");
    for (; !noteCredito.eof(); noteCredito.next()) {
        const TDateTime giorno = noteCredito.asDateTime(ncData).datePart();
        if (r.Locate("Data", {Value{giorno}})) {
            PendingRow row(r, PendingRow::Edit);
            TField tot = r.FieldByName("TotImponibile");
            if (!noteCredito.isNull(ncTotale))
                tot.setCurrency(tot.asCurrency() + noteCredito.asCurrency(ncTotale));
            r.FieldByName("TotIncassi").setCurrency(tot.asCurrency());
            row.post();
        } else {
            aggiungiGiorno(r, esercizio, giorno, noteCredito.asCurrency(ncTotale));
        }
    }

    ricavi.close();
    noteCredito.close();
}

} // namespace ledrix
