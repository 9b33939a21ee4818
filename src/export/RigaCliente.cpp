#include "export/RigaCliente.h"

#include "config/TConfigurazione.h"
#include "export/Tracciato.h"
#include "export/ValoriCampo.h"
#include "platform/Utf8.h"
#include "tables/MemTable.h"

#include <string_view>

namespace ledrix {

bool clienteConPartitaIva(const std::string& cf, const std::string& cfQuintor) {
    if (Utf8Length(cf) == 11)
        return true;
    return !cfQuintor.empty() && Utf8Length(cfQuintor) == 11;
}

std::string RigaCliente(TMemTable& anagrafica, const TConfigurazione& cfg) {
    auto campo = [&](std::string_view nome) { return anagrafica.FieldByName(nome).asString(); };
    const std::string cf = campo("cf");
    richiediCodice("codice fiscale", cf, 16);
    const std::string cfQuintor = partitaIvaDaScrivere(campo("CF_QUINTOR"));
    const std::string codcli = campo("codcli");
    richiediCodiceCliente(cfg, codcli);
    const bool conPartitaIva = clienteConPartitaIva(cf, cfQuintor);
    const TField nascita = anagrafica.FieldByName("DATA_DI_NASCITA");
    if (!conPartitaIva && !nascita.isNull())
        richiediData("data di nascita", nascita.asDateTime());

    RigaTracciato r;
    r.testo(10, cfg.FRecordAn + codcli)
        .testo(70, campo("Cognome") + "/" + campo("Nome"))
        .testo(35, campo("indirizzo"))
        .spazi(35)
        .testo(10, campo("cap"))
        .testo(35, campo("citta"))
        .testo(2, campo("provincia"))
        .spazi(2)
        .spazi(3)
        .testo(30, campo("TELEFONO"))
        .testo(30, campo("TELCELL"))
        .testo(30, campo("FAX"))
        .spazi(30)
        .testo(40, campo("EMAIL"))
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
        r.testo(1, campo("SESSO")).testo(40, campo("NATO_A")).testo(2, campo("PROV_NASCITA"));
    }
    return r.take();
}

} // namespace ledrix
