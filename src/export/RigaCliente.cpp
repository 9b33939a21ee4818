/*
 * Builds the fixed-width customer-file line from the current row of the customer fields. The
 * fiscal code, the VAT column and the customer code are checked first, so an invalid value throws
 * ECampoNonValido before any field is written. A RigaTracciato is then filled left to right with
 * text fields and blank gaps. The closing part depends on whether the customer counts as having a
 * VAT number.
 */
#include "export/RigaCliente.h"

#include "config/TConfigurazione.h"
#include "export/Tracciato.h"
#include "export/ValoriCampo.h"
#include "platform/Utf8.h"
#include "tables/WorkingTables.h"

namespace ledrix {

bool clienteConPartitaIva(const std::string& cf, const std::string& cfQuintor) {
    // A fiscal code of 11 characters is treated as a VAT number. One of any other length falls
    // through to the VAT column.
    if (Utf8Length(cf) == 11)
        return true;
    return !cfQuintor.empty() && Utf8Length(cfQuintor) == 11;
}

std::string RigaCliente(const CampiAnagrafica& anagrafica, const TConfigurazione& cfg) {
    const std::string cf = anagrafica.cf.asString();
    richiediCodice("codice fiscale", cf, 16);
    // partitaIvaDaScrivere strips an "IT" prefix or cuts a 16-character fiscal code to 11, so its
    // result fits the 11-character field below.
    const std::string cfQuintor = partitaIvaDaScrivere(anagrafica.CF_QUINTOR.asString());
    const std::string codcli = anagrafica.codcli.asString();
    richiediCodiceCliente(cfg, codcli);
    const bool conPartitaIva = clienteConPartitaIva(cf, cfQuintor);
    const TField nascita = anagrafica.DATA_DI_NASCITA;
    // The birth date is checked only where it will be written: a company line has blanks there,
    // and a null date is written as blanks.
    if (!conPartitaIva && !nascita.isNull())
        richiediData("data di nascita", nascita.asDateTime());

    RigaTracciato r;
    r.testo(10, cfg.FRecordAn + codcli)
        .testo(70, anagrafica.Cognome.asString() + "/" + anagrafica.Nome.asString())
        .testo(35, anagrafica.indirizzo.asString())
        .spazi(35)
        .testo(10, anagrafica.cap.asString())
        .testo(35, anagrafica.citta.asString())
        .testo(2, anagrafica.provincia.asString())
        .spazi(2)
        .spazi(3)
        .testo(30, anagrafica.TELEFONO.asString())
        .testo(30, anagrafica.TELCELL.asString())
        .testo(30, anagrafica.FAX.asString())
        .spazi(30)
        .testo(40, anagrafica.EMAIL.asString())
        .spazi(30)
        .testo(11, cfQuintor)
        .testo(16, cf)
        .spazi(5)
        .spazi(5)
        .spazi(4)
        .spazi(1)
        .spazi(12)
        .spazi(11)
        .spazi(35)
        .spazi(35)
        .spazi(35)
        .testo(4, cfg.FMastro)
        .spazi(3)
        .spazi(3)
        .spazi(3);

    if (conPartitaIva) {
        // A company: no birth data.
        r.testo(1, "S").spazi(8 + 1 + 40 + 2);
    } else {
        r.testo(1, "N");
        if (nascita.isNull())
            r.spazi(8);
        else
            r.data(nascita.asDateTime());
        r.testo(1, anagrafica.SESSO.asString())
            .testo(40, anagrafica.NATO_A.asString())
            .testo(2, anagrafica.PROV_NASCITA.asString());
    }
    return r.take();
}

} // namespace ledrix
