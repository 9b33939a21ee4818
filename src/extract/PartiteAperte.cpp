#include "data/TDataModule1.h"
#include "export/Formatters.h"
#include "extract/EstrazioneDatabase.h"
#include "extract/Testi.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"
#include "tables/TableGuards.h"

namespace ledrix {

void TDataModule1::CalcolaPartiteAperte(TDateTime D2) {
    if (!estrazione_)
        throw Error("CalcolaPartiteAperte: nessuna estrazione in corso");
    TMemTable& ft = dxMemDataFatture;
    const std::string codiceCliente = ft.FieldByName("codice_cliente").asString();
    const std::int64_t numeroCartella = ft.FieldByName("numero_cartella").asInteger();
    const std::int64_t numero = ft.FieldByName("numero").asInteger();
    // Payments up to the end date include those of that whole day.
    const TDateTime d2 = D2.endOfDay();

    DocumentiCollegati& documenti = estrazione_->documenti();
    // To the cent, as the document's own amounts: a payment stored with a third decimal does
    // not leave a fraction of a cent open.
    const Currency pagato =
        alCentesimo(documenti.pagato(codiceCliente, numeroCartella, numero, d2));
    const Currency documento =
        ft.FieldByName("Importo").asCurrency() + ft.FieldByName("Bollo").asCurrency();
    const Currency residuo = documento - pagato;
    if (residuo == Currency{})
        return;

    const std::vector<PagamentoCollegato> pagamenti =
        documenti.pagamenti(codiceCliente, numeroCartella, numero, d2);

    {
        TMemTable& pa = dxMemDataFtPartAperte;
        PendingRow row(pa);
        pa.FieldByName("Saldo").setCurrency(residuo);
        const auto& campi = pa.fields();
        for (std::size_t f = 1; f < campi.size(); ++f) {
            const std::string& nome = campi[f].name;
            if (SameText(nome, "Saldo") || SameText(nome, "datareg"))
                continue;
            TField(pa, static_cast<int>(f)).setValue(ft.FieldByName(nome).value());
        }
        pa.FieldByName("descrizione2").setString("Ripresa partite");
        pa.FieldByName("datareg").setDateTime(d2);
        pa.FieldByName("Esercizio").setString(Anno4(d2));
        const std::string dataMovimento =
            DateToStr(IBDataSetExport.FieldByName("DATA").asDateTime());
        if (pa.FieldByName("Importo").asCurrency() >= Currency{})
            pa.FieldByName("descrizione")
                .setString("Fatt. n. " + std::to_string(pa.FieldByName("numero").asInteger()) +
                           " del " + dataMovimento);
        else
            pa.FieldByName("descrizione").setString("N.ACCR. del. " + dataMovimento);
        row.post();
    }

    TMemTable& pp = dxMemDataPagPartAperte;
    for (const PagamentoCollegato& p : pagamenti) {
        const std::string& numeroTesto = p.numero;
        const std::int32_t numeroPagamento = StrToInt(numeroTesto);
        const TDateTime data = p.data.datePart();
        const std::string& cliente = p.codiceCliente;
        const std::string& tipoPag = p.tipoPag;

        PendingRow row(pp);
        const std::string esercizio = Anno4(data);
        pp.FieldByName("Esercizio").setString(esercizio);
        pp.FieldByName("partita").setString(esercizio + FormattaNumero(numeroTesto, 7, true));
        pp.FieldByName("data").setDateTime(data);
        pp.FieldByName("numero").setInteger(numeroPagamento);
        pp.FieldByName("descrizione").setString(p.descrizione + " del " + DateToStr(data));
        pp.FieldByName("Cognome").setString(p.cognome);
        pp.FieldByName("nome").setString(p.nome);
        pp.FieldByName("codcli").setString(FormattaNumero(cliente, 8, true));
        pp.FieldByName("codice_cliente").setString(cliente);
        pp.FieldByName("numerocart").setInteger(p.numeroCartella);
        TField importo = pp.FieldByName("Importo"), bollo = pp.FieldByName("Bollo"),
               ra = pp.FieldByName("ImportoRA"), iva = pp.FieldByName("ImportoIVA");
        importo.setCurrency(p.importo);
        bollo.setCurrency(p.bollo);
        ra.setCurrency(p.importoRA);
        iva.setCurrency(p.importoIVA);
        pp.FieldByName("Totale").setCurrency(importo.asCurrency() + bollo.asCurrency() +
                                             ra.asCurrency() + iva.asCurrency());
        pp.FieldByName("tipopag").setString(tipoPag);
        if (tipoPag.empty()) {
            pp.FieldByName("tipopagledrix").setString(" ");
            pp.FieldByName("descrpag").setString(" ");
            pp.FieldByName("tipopag").setString(" ");
        } else {
            std::string conto;
            if (!configurazione->AssociazionePagamenti.find(tipoPag, conto)) {
                operatore().beep("Tipo pagamento senza associazione: " + tipoPag);
            } else {
                TField ledrix = pp.FieldByName("tipopagledrix");
                ledrix.setString(conto);
                std::string descrizione;
                if (configurazione->PagamentoCantorel.find(ledrix.asString(), descrizione))
                    pp.FieldByName("descrpag").setString(descrizione);
            }
        }
        row.post();
    }
}

} // namespace ledrix
