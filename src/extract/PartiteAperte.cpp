// The open item of an invoice not paid in full by the end of the period, with its payments.
#include "extract/Movimenti.h"

#include "data/TDataModule1.h"
#include "export/Formatters.h"
#include "extract/Testi.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"
#include "tables/TableGuards.h"

namespace ledrix {

void SmistamentoMovimenti::partitaAperta() {
    const CampiFatture& ft = fatture_;
    // The keys are read back from the invoice row fattura() has just posted.
    const std::string codiceCliente = ft.codice_cliente.asString();
    const std::int64_t numeroCartella = ft.numero_cartella.asInteger();
    const std::int64_t numero = ft.numero.asInteger();
    // Payments up to the end date include those of that whole day.
    const TDateTime d2 = dataAl_.endOfDay();

    // To the cent, as the document's own amounts: a payment stored with a third decimal does
    // not leave a fraction of a cent open.
    const Currency pagato =
        alCentesimo(documenti_.pagato(codiceCliente, numeroCartella, numero, d2));
    // Only the amount and the stamp duty make up the document. An invoice of 100,00 plus 2,00 with
    // 102,00 paid by the end date opens nothing; withholding and VAT are not counted.
    const Currency documento = ft.Importo.asCurrency() + ft.Bollo.asCurrency();
    const Currency residuo = documento - pagato;
    // Any nonzero residual opens an item, a negative one included, for example an overpayment.
    if (residuo == Currency{})
        return;

    // The payments use the same keys and end date as the total, so the rows written below are the
    // ones that sum to `pagato`.
    const std::vector<PagamentoCollegato> pagamenti =
        documenti_.pagamenti(codiceCliente, numeroCartella, numero, d2);

    {
        CampiPartitaAperta& pa = partiteAperte_;
        PendingRow row(dm_.tabelle.dxMemDataFtPartAperte);
        pa.Saldo.setCurrency(residuo);
        // The invoice's own fields, as it stands in its table.
        for (const auto& [partita, fattura] : dallaFattura_)
            TField(dm_.tabelle.dxMemDataFtPartAperte, partita)
                .setValue(TField(dm_.tabelle.dxMemDataFatture, fattura).value());
        pa.descrizione2.setString("Ripresa partite");
        // The registration date and the year are the end of the period, not the invoice's own.
        pa.datareg.setDateTime(d2);
        pa.Esercizio.setString(Anno4(d2));
        const std::string dataMovimento = DateToStr(staging_.DATA.asDateTime());
        // The sign of the copied Importo picks between invoice and credit note wording.
        if (pa.Importo.asCurrency() >= Currency{})
            pa.descrizione.setString("Fatt. n. " + std::to_string(pa.numero.asInteger()) + " del " +
                                     dataMovimento);
        else
            pa.descrizione.setString("N.ACCR. del. " + dataMovimento);
        row.post();
    }

    CampiPagamentoAperto& pp = pagamentiAperti_;
    for (const PagamentoCollegato& p : pagamenti) {
        const std::string& numeroTesto = p.numero;
        // StrToInt is used on the payment's number here, not numeroIntero, so a bad number throws
        // without the message naming NUMERO.
        const std::int32_t numeroPagamento = StrToInt(numeroTesto);
        const TDateTime data = p.data.datePart();
        const std::string& cliente = p.codiceCliente;
        const std::string& tipoPag = p.tipoPag;

        PendingRow row(dm_.tabelle.dxMemDataPagPartAperte);
        const std::string esercizio = Anno4(data);
        pp.Esercizio.setString(esercizio);
        // The payment's partita is keyed to the payment's own year, not the invoice's.
        pp.partita.setString(esercizio + FormattaNumero(numeroTesto, 7, true));
        pp.data.setDateTime(data);
        pp.numero.setInteger(numeroPagamento);
        pp.descrizione.setString(p.descrizione + " del " + DateToStr(data));
        pp.Cognome.setString(p.cognome);
        pp.nome.setString(p.nome);
        pp.codcli.setString(FormattaNumero(cliente, 8, true));
        pp.codice_cliente.setString(cliente);
        pp.numerocart.setInteger(p.numeroCartella);
        pp.Importo.setCurrency(p.importo);
        pp.Bollo.setCurrency(p.bollo);
        pp.ImportoRA.setCurrency(p.importoRA);
        pp.ImportoIVA.setCurrency(p.importoIVA);
        // The total is summed from the four fields just set.
        pp.Totale.setCurrency(pp.Importo.asCurrency() + pp.Bollo.asCurrency() +
                              pp.ImportoRA.asCurrency() + pp.ImportoIVA.asCurrency());
        pp.tipopag.setString(tipoPag);
        // With no payment type, all three fields are written as a single space.
        if (tipoPag.empty()) {
            pp.tipopagledrix.setString(" ");
            pp.descrpag.setString(" ");
            pp.tipopag.setString(" ");
        } else {
            std::string conto;
            // An unmapped type only beeps here and leaves the account and description unset; no
            // note goes to rilievi_.
            if (!dm_.configurazione->AssociazionePagamenti.find(tipoPag, conto)) {
                dm_.operatore().beep("Tipo pagamento senza associazione: " + tipoPag);
            } else {
                pp.tipopagledrix.setString(conto);
                std::string descrizione;
                if (dm_.configurazione->PagamentoCantorel.find(pp.tipopagledrix.asString(),
                                                               descrizione))
                    pp.descrpag.setString(descrizione);
            }
        }
        row.post();
    }
}

} // namespace ledrix
