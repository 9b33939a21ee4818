/*
 * Completes the conflict list row by row, handling only rows whose movement surname and name equal
 * the registry's exactly. When one fiscal code is missing it takes the other. When both are
 * missing, it sets both to CF only if check is set. Every changed row also gets the customer code
 * copied into CODCLI. Rows with both codes present are left as they are.
 */
#include "data/TDataModule1.h"
#include "fiscal/CodiceMancante.h"
#include "tables/TableGuards.h"
#include "tables/WorkingTables.h"

namespace ledrix {

void TDataModule1::autocompletamentocodfisc(bool check, const std::string& CF) {
    TMemTable& lista = tabelle.dxMemDataCodFisc;
    CampiCodiceFiscale voce(lista);
    TField &cf = voce.CF, &cfAn = voce.CF_AN, &codcli = voce.CODCLI;
    const TField &cliente = voce.CODICE_CLIENTE, &cognome = voce.COGNOME, &nome = voce.NOME,
                 &cogAn = voce.COG_AN, &nomAn = voce.NOM_AN;

    for (lista.First(); !lista.Eof(); lista.Next()) {
        // Exact comparison: case, blanks and accents count; null counts as "".
        const bool stessiNomi =
            cognome.asString() == cogAn.asString() && nome.asString() == nomAn.asString();
        if (!stessiNomi)
            continue;
        const std::string codice = cf.asString(), codiceAn = cfAn.asString();
        // A blank code is a missing one: it is completed, and never completes the other.
        const bool senzaCodice = codiceMancante(codice), senzaCodiceAn = codiceMancante(codiceAn);
        // Each of the three branches edits and posts the row through PendingRow.
        if (senzaCodice && !senzaCodiceAn) {
            PendingRow row(lista, PendingRow::Edit);
            cf.setString(codiceAn);
            codcli.setInteger(cliente.asInteger());
            row.post();
        } else if (senzaCodiceAn && !senzaCodice) {
            PendingRow row(lista, PendingRow::Edit);
            cfAn.setString(codice);
            codcli.setInteger(cliente.asInteger());
            row.post();
        } else if (senzaCodiceAn && senzaCodice) {
            PendingRow row(lista, PendingRow::Edit);
            codcli.setInteger(cliente.asInteger());
            // Without check, a row missing both codes gets only its customer code and keeps both
            // codes missing.
            if (check) {
                cf.setString(CF);
                cfAn.setString(CF);
            }
            row.post();
        }
    }
}

} // namespace ledrix
