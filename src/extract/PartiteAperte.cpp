#include "data/TDataModule1.h"
#include "data/TableGuards.h"
#include "export/Formatters.h"
#include "extract/EstrazioneDatabase.h"
#include "extract/Testi.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

namespace ledrix {

namespace {

void impostaParametri(FbQuery& q, const std::string& codiceCliente, std::int64_t numeroCartella,
                      std::int64_t numero, TDateTime d2) {
    ImpostaTestoONull(q, "CODICE_CLIENTE", codiceCliente);
    q.setParamInteger("NUMERO_CARTELLA", numeroCartella);
    q.setParamText("NUMERO", std::to_string(numero));
    q.setParamDate("D2", d2);
}

} // namespace

void TDataModule1::CalcolaPartiteAperte(TDateTime D2) {
    if (!estrazione_)
        throw Error("CalcolaPartiteAperte: nessuna estrazione in corso");
    TMemTable& ft = dxMemDataFatture;
    const std::string codiceCliente = ft.FieldByName("codice_cliente").asString();
    const std::int64_t numeroCartella = ft.FieldByName("numero_cartella").asInteger();
    const std::int64_t numero = ft.FieldByName("numero").asInteger();
    const TDateTime d2 = D2.datePart();

    FbQuery& saldo = estrazione_->querySaldo();
    impostaParametri(saldo, codiceCliente, numeroCartella, numero, d2);
    saldo.open();
    const Currency pagato = saldo.asCurrency(0) + saldo.asCurrency(1);
    saldo.close();
    const Currency documento =
        ft.FieldByName("Importo").asCurrency() + ft.FieldByName("Bollo").asCurrency();
    const Currency residuo = documento - pagato;
    if (residuo == Currency{})
        return;

    FbQuery& pagamenti = estrazione_->queryPagamenti();
    impostaParametri(pagamenti, codiceCliente, numeroCartella, numero, d2);
    pagamenti.open();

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
    for (; !pagamenti.eof(); pagamenti.next()) {
        const std::string numeroTesto = pagamenti.asString("NUMERO");
        const std::int32_t numeroPagamento = StrToInt(numeroTesto);
        const TDateTime data = pagamenti.asDateTime("DATA").datePart();
        const std::string cliente = pagamenti.asString("CODICE_CLIENTE");
        const std::string tipoPag = pagamenti.asString("TIPOPAG");

        PendingRow row(pp);
        const std::string esercizio = Anno4(data);
        pp.FieldByName("Esercizio").setString(esercizio);
        pp.FieldByName("partita").setString(esercizio + FormattaNumero(numeroTesto, 7, true));
        pp.FieldByName("data").setDateTime(data);
        pp.FieldByName("numero").setInteger(numeroPagamento);
        pp.FieldByName("descrizione")
            .setString(pagamenti.asString("DESCRIZIONE") + " del " + DateToStr(data));
        pp.FieldByName("Cognome").setString(pagamenti.asString("COGNOME"));
        pp.FieldByName("nome").setString(pagamenti.asString("NOME"));
        pp.FieldByName("codcli").setString(FormattaNumero(cliente, 8, true));
        pp.FieldByName("codice_cliente").setString(cliente);
        pp.FieldByName("numerocart").setInteger(pagamenti.asInteger("NUMERO_CARTELLA"));
        TField importo = pp.FieldByName("Importo"), bollo = pp.FieldByName("Bollo"),
               ra = pp.FieldByName("ImportoRA"), iva = pp.FieldByName("ImportoIVA");
        importo.setCurrency(pagamenti.asCurrency("IMPORTO"));
        bollo.setCurrency(pagamenti.asCurrency("IMPORTO_TASSE"));
        ra.setCurrency(pagamenti.asCurrency("IMPORTORA"));
        iva.setCurrency(pagamenti.asCurrency("IMPORTOIVA"));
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
    pagamenti.close();
}

} // namespace ledrix
