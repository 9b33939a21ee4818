/*
 * Turns the current staging row into rows of the in-memory working tables. cliente() makes sure a
 * customer record exists for the code the movement's rows will carry. movimento() then dispatches
 * by TIPO to fattura() (1), deposito() (12) or incasso() (0), and fattura() goes on to
 * partitaAperta(). Amounts are rounded to the cent before they are written, so each row's Totale
 * is the sum of its written fields. Rounding, receipts whose invoice is found nowhere and unmapped
 * payment types are reported through rilievi_.
 */
#include "extract/Movimenti.h"

#include "data/TDataModule1.h"
#include "export/Formatters.h"
#include "export/PartitaDeposito.h"
#include "export/ValoriCampo.h"
#include "extract/Testi.h"
#include "fiscal/CodiceMancante.h"
#include "platform/Convert.h"
#include "platform/CurrencyText.h"
#include "platform/Errors.h"
#include "platform/MotivoErrore.h"
#include "platform/Utf8.h"
#include "tables/TableGuards.h"

namespace ledrix {

namespace {

// NUMERO read as a whole number; the message shows the text as stored.
std::int32_t numeroIntero(const std::string& testo) {
    std::int32_t n = 0;
    // When TryStrToInt cannot read the text, the throw carries NUMERO as stored; a readable text
    // such as "0042" returns 42.
    if (!TryStrToInt(testo, n))
        throw EConvertError("NUMERO «" + conControlliVisibili(testo) +
                            "» non è un numero intero: correggerlo nel programma della pratica");
    return n;
}

// An amount to the cent: a document's lines are all written from the same cents, so that they
// balance. What changed is added to `dettaglio` ("IMPORTO da 752,001 a 752,00").
Currency centesimi(const char* nome, Currency valore, std::string& dettaglio) {
    const Currency c = alCentesimo(valore);
    // The note grows only when rounding changed the value, each later entry after ", ", so a row
    // with no rounding leaves `dettaglio` empty and callers test for that.
    if (c != valore)
        dettaglio += std::string(dettaglio.empty() ? "" : ", ") + nome + " da " +
                     CurrToStr(valore) + " a " + CurrToStrF(c, 2);
    return c;
}

// "Rossi Mario (codice fiscale RSSMRA80A01H501U)"
std::string persona(const std::string& cognome, const std::string& nome, const std::string& cf) {
    // Trim covers a missing part: "Rossi " + "" becomes "Rossi", and when both parts are empty the
    // text falls back to "senza nome".
    std::string chi = Trim(cognome + " " + nome);
    if (chi.empty())
        chi = "senza nome";
    return chi + (codiceMancante(cf) ? " (senza codice fiscale)" : " (codice fiscale " + cf + ")");
}

// Every field of an open item but its balance and its date is the invoice's field of the
// same name.
std::vector<std::pair<int, int>> campiDallaFattura(TMemTable& partite, TMemTable& fatture) {
    std::vector<std::pair<int, int>> coppie;
    const std::vector<FieldDef>& campi = partite.fields();
    // The loop starts at index 1, so the first field of the open-item table is never paired.
    for (std::size_t f = 1; f < campi.size(); ++f) {
        const std::string& nome = campi[f].name;
        // These two are written by partitaAperta itself: Saldo as the residual and datareg as the
        // end of the period.
        if (SameText(nome, "Saldo") || SameText(nome, "datareg"))
            continue;
        // Each other name is looked up in the invoice table once, when the sorter is built, and
        // not again for each row.
        coppie.emplace_back(static_cast<int>(f), fatture.FieldByName(nome).index());
    }
    return coppie;
}

} // namespace

// All field handles and the open-item pairing are resolved here. esercizioFinale_ is Anno4 of
// dataAl, stamped on every invoice, deposit and receipt whatever the document's own date.
SmistamentoMovimenti::SmistamentoMovimenti(TDataModule1& dm, std::size_t indiceDatabase,
                                           TDateTime dataAl, DocumentiCollegati& documenti,
                                           Rilievi& rilievi)
    : dm_(dm), indiceDatabase_(static_cast<std::int64_t>(indiceDatabase)), dataAl_(dataAl),
      esercizioFinale_(Anno4(dataAl)), documenti_(documenti), rilievi_(rilievi),
      s_(dm.tabelle.IBDataSetExport), staging_(s_), movimento_(s_),
      anagrafica_(dm.tabelle.dxMemDataAnagr), mancanti_(dm.tabelle.dxMemDataAnagrMancanti),
      fatture_(dm.tabelle.dxMemDataFatture), depositi_(dm.tabelle.dxMemDataDepositi),
      incassi_(dm.tabelle.dxMemDataPagamenti), partiteAperte_(dm.tabelle.dxMemDataFtPartAperte),
      pagamentiAperti_(dm.tabelle.dxMemDataPagPartAperte),
      dallaFattura_(
          campiDallaFattura(dm.tabelle.dxMemDataFtPartAperte, dm.tabelle.dxMemDataFatture)) {}

int SmistamentoMovimenti::indiceEnte() const {
    const std::string piva = staging_.PIVA.asString();
    // An empty PIVA is never looked up, so it always counts as no paying body.
    if (piva.empty())
        return -1;
    // The PIVA is matched against the names of [Associazione Enti]; the index found is what
    // codcliDaEnte reads the code from.
    return dm_.configurazione->AssociazioneEnti.IndexOfName(piva);
}

std::string SmistamentoMovimenti::codcliDaEnte(int ente) const {
    // Cut to 8 characters, the code would name another customer.
    if (ente >= 0) {
        const TNameValueList& enti = dm_.configurazione->AssociazioneEnti;
        const std::string valore = enti.Value(ente);
        // Length is counted in UTF-8 characters, not bytes, so a code with accented letters is
        // measured as the operator sees it.
        if (Utf8Length(valore) > 8)
            throw ECampoNonValido("codice cliente dell'ente", "8 caratteri", valore,
                                  "«" + valore + "» ([Associazione Enti] " + enti.Name(ente) +
                                      ") ha " + std::to_string(Utf8Length(valore)) + " caratteri")
                .daConfigurazione("Nessun file è stato scritto: correggere la riga " +
                                  enti.Name(ente) + "=" + valore +
                                  " di [Associazione Enti] in config.ini (o in \"Configura\", "
                                  "Associazione Enti) e ripetere l'estrazione.");
        return FormattaNumero(valore, 8, true);
    }
    // A null CODCLI skips the 8-digit check and goes straight to formatting; a set one must fit 8
    // digits.
    if (!staging_.CODCLI.isNull())
        richiediNumero("codice cliente", staging_.CODCLI.asInteger(), 8);
    return FormattaNumero(staging_.CODCLI.asString(), 8, true);
}

MovimentoRilevato SmistamentoMovimenti::rilevato(std::optional<Currency> importo) const {
    // Only the amount is replaced, so importiAlCentesimo can report the rounded amount that the
    // files carry rather than the stored one.
    MovimentoRilevato m = movimento_.rilevato();
    if (importo)
        m.importo = *importo;
    return m;
}

void SmistamentoMovimenti::controllaStessaPersona(const std::string& codice) {
    const TField db = anagrafica_.dbindex;
    // A record with no dbindex, or made from this same database, is not compared: only a code
    // reused across databases can join two people.
    if (db.isNull() || db.asInteger() == indiceDatabase_)
        return;
    const std::string cfCliente = anagrafica_.cf.asString();
    const std::string cognomeCliente = anagrafica_.Cognome.asString();
    const std::string nomeCliente = anagrafica_.Nome.asString();
    const std::string cf = staging_.CF.asString(), cognome = staging_.COGNOME.asString(),
                      nome = staging_.NOME.asString();
    // One fiscal code is one person; without codes, the names tell.
    const bool stessa = !codiceMancante(cfCliente) && !codiceMancante(cf)
                            ? SameText(Trim(cfCliente), Trim(cf))
                            : SameText(Trim(cognomeCliente), Trim(cognome)) &&
                                  SameText(Trim(nomeCliente), Trim(nome));
    if (stessa)
        return;
    // The found record's dbindex picks the other database whose place the message names.
    const std::size_t altro = static_cast<std::size_t>(db.asInteger());
    throw EDatiDaCorreggere(
        "Il codice cliente " + dm_.configurazione->FRecordAn + codice +
        " indicherebbe due persone diverse: " + persona(cognomeCliente, nomeCliente, cfCliente) +
        " del " + dm_.connessioni.luogoPratica(altro) + " e " + persona(cognome, nome, cf) +
        " del " + dm_.connessioni.luogoPratica(static_cast<std::size_t>(indiceDatabase_)) + ", " +
        rilevato().testo() +
        ". Nessun file è stato scritto. Le pratiche numerano i pazienti ciascuna per conto "
        "proprio: esportare ogni pratica con un proprio config.ini (una sola riga in [File]) e "
        "una propria cartella di esportazione.");
}

void SmistamentoMovimenti::cliente() {
    // A customer is the pair (database code, exported code): a patient billed once to a
    // paying body and once to himself needs both records, or one of his lines would name a
    // code that the customer file never writes.
    const int ente = indiceEnte();
    // This is the record for the code the movement's rows carry: the paying body's when ente >= 0,
    // the patient's own when it is -1.
    assicuraCliente(ente);
    const std::int64_t tipo = staging_.TIPO.asInteger();
    // Only invoices, receipts and deposits with a NUMERO on customer 0 without a paying body are
    // noted. A deposit without NUMERO is noted nowhere, because deposito() writes nothing for it.
    if (ente < 0 && staging_.CODCLI.asInteger() == 0 &&
        (tipo == 1 || tipo == 0 || (tipo == 12 && !staging_.NUMERO.asString().empty())))
        rilievi_.senzaCliente(rilevato());
    // Deposits name the patient's own code even when a paying body is on the movement.
    if (ente >= 0 && staging_.TIPO.asInteger() == 12 && !staging_.NUMERO.asString().empty())
        assicuraCliente(-1);
}

void SmistamentoMovimenti::assicuraCliente(int ente) {
    TMemTable& an = dm_.tabelle.dxMemDataAnagr;
    const std::int64_t codcli = staging_.CODCLI.asInteger();
    // The code is computed before Locate and before any row is opened, so a paying body code too
    // long for 8 characters throws with nothing added.
    const std::string codice = codcliDaEnte(ente);
    // The lookup is by the pair. CODCLI 42 billed once to a paying body and once to the patient
    // yields two records, (42, body's code) and (42, formatted 42).
    if (an.Locate("codice_cliente;codcli", {Value{codcli}, Value{codice}})) {
        // Paying bodies and the shared customer of movements without a code are many people
        // by design.
        if (ente < 0 && codcli != 0)
            controllaStessaPersona(codice);
        return;
    }

    // Customer 00000000 stands for every movement without a customer code: it carries a
    // name that says so, and nobody's address or codes.
    if (ente < 0 && codcli == 0) {
        PendingRow row(an);
        anagrafica_.Cognome.setString(kClienteNonIdentificato);
        // ente is 0 here, since this shared customer is never a paying body's record.
        anagrafica_.ente.setInteger(0);
        anagrafica_.codcli.setString(codice);
        anagrafica_.codice_cliente.setInteger(codcli);
        anagrafica_.dbindex.setInteger(indiceDatabase_);
        row.post();
        return;
    }

    // The values are read into locals because they are written both to the customer record and,
    // when something is missing, to the missing-data row.
    const std::string cognome = staging_.COGNOME.asString(), nome = staging_.NOME.asString(),
                      cf = staging_.CF.asString(), indirizzo = staging_.INDIRIZZO.asString(),
                      cap = FormattaCampo(5, staging_.CAP.asString(), '0', true),
                      citta = staging_.CITTA.asString(), provincia = staging_.PROVINCIA.asString();
    {
        PendingRow row(an);
        anagrafica_.Cognome.setString(cognome);
        anagrafica_.Nome.setString(nome);
        anagrafica_.cf.setString(cf);
        anagrafica_.CF_QUINTOR.setString(staging_.CF_QUINTOR.asString());
        anagrafica_.DATA_DI_NASCITA.setValue(staging_.DATA_DI_NASCITA.value());
        anagrafica_.NATO_A.setString(staging_.NATO_A.asString());
        anagrafica_.SESSO.setString(staging_.SESSO.asString());
        anagrafica_.PROV_NASCITA.setString(staging_.PROV_NASCITA.asString());
        anagrafica_.TELEFONO.setString(staging_.TELEFONO.asString());
        anagrafica_.TELCELL.setString(staging_.TELCELL.asString());
        anagrafica_.FAX.setString(staging_.FAX.asString());
        anagrafica_.EMAIL.setString(staging_.EMAIL.asString());
        anagrafica_.indirizzo.setString(indirizzo);
        anagrafica_.cap.setString(cap);
        anagrafica_.citta.setString(citta);
        anagrafica_.provincia.setString(provincia);
        // The flag is 1 for a paying body's record and 0 for a patient's, as in fatture_ and
        // incassi_.
        anagrafica_.ente.setInteger(ente >= 0 ? 1 : 0);
        anagrafica_.codcli.setString(codice);
        anagrafica_.codice_cliente.setInteger(codcli);
        anagrafica_.dbindex.setInteger(indiceDatabase_);
        row.post();
    }

    // Only new patient records are checked for gaps. A missing fiscal code or any empty name or
    // address part copies the identifying fields into the missing-data table once per new record.
    if (ente < 0 && (cognome.empty() || nome.empty() || codiceMancante(cf) || indirizzo.empty() ||
                     cap.empty() || citta.empty() || provincia.empty())) {
        TMemTable& m = dm_.tabelle.dxMemDataAnagrMancanti;
        PendingRow row(m);
        mancanti_.Cognome.setString(cognome);
        mancanti_.Nome.setString(nome);
        mancanti_.cf.setString(cf);
        mancanti_.indirizzo.setString(indirizzo);
        mancanti_.cap.setString(cap);
        mancanti_.citta.setString(citta);
        mancanti_.provincia.setString(provincia);
        row.post();
    }
}

void SmistamentoMovimenti::movimento() {
    // Any TIPO other than 1, 12 or 0 writes no movement row.
    switch (staging_.TIPO.asInteger()) {
    case 1:
        fattura();
        break;
    case 12:
        deposito();
        break;
    case 0:
        incasso();
        break;
    default:
        break;
    }
}

SmistamentoMovimenti::ImportiRiga SmistamentoMovimenti::importiAlCentesimo() {
    std::string arrotondati;
    // One shared note gathers all four roundings. The reported total is the sum of the rounded
    // amounts, for example "IMPORTO da 752,001 a 752,00; totale 752,00" when the others are zero.
    const ImportiRiga i{
        centesimi("IMPORTO", staging_.IMPORTO.asCurrency(), arrotondati),
        centesimi("IMPORTO_TASSE", staging_.IMPORTO_TASSE.asCurrency(), arrotondati),
        centesimi("IMPORTORA", staging_.IMPORTORA.asCurrency(), arrotondati),
        centesimi("IMPORTOIVA", staging_.IMPORTOIVA.asCurrency(), arrotondati)};
    if (!arrotondati.empty())
        rilievi_.arrotondato(rilevato(i.importo),
                             arrotondati + "; totale " +
                                 CurrToStrF(i.importo + i.bollo + i.ra + i.iva, 2));
    return i;
}

void SmistamentoMovimenti::fattura() {
    // Everything that can fail (the number conversion) is read before the row is appended.
    const std::string numeroTesto = staging_.NUMERO.asString();
    // The conversion runs before PendingRow is opened, so a bad NUMERO throws with no invoice row
    // begun.
    const std::int32_t numero = numeroIntero(numeroTesto);
    const TDateTime data = staging_.DATA.asDateTime();
    const std::string dataTesto = DateToStr(data);
    // The rounded amounts are the ones written, so Totale below equals the sum of the four written
    // fields.
    const auto [importo, bollo, ra, iva] = importiAlCentesimo();
    const std::string cognome = staging_.COGNOME.asString(), nome = staging_.NOME.asString();
    const int ente = indiceEnte();
    const std::string tipoPag = staging_.TIPOPAG.asString();
    std::string tipoPagLedrix;
    if (!tipoPag.empty()) {
        std::string valore;
        // An unmapped payment type leaves TipoPagLedrix empty and is not reported from here; only
        // the first 10 characters of a mapped value are kept.
        if (dm_.configurazione->AssociazionePagamenti.find(tipoPag, valore))
            tipoPagLedrix = Utf8Left(valore, 10);
    }

    TMemTable& ft = dm_.tabelle.dxMemDataFatture;
    {
        PendingRow row(ft);
        fatture_.Convenzione.setString(staging_.CONVENZIONATO.asString());
        fatture_.ConvenzioneAn.setString(staging_.CONV_AN.asString());
        // The key is the year of the document date followed by FormattaNumero(NUMERO, 7).
        // incasso() builds the same key from the invoice's date, so a receipt meets its invoice.
        fatture_.partita.setString(Anno4(data) + FormattaNumero(numeroTesto, 7, true));
        // This is the period's year, not the invoice's, unlike the year inside partita.
        fatture_.Esercizio.setString(esercizioFinale_);
        fatture_.data.setDateTime(data);
        fatture_.numero.setInteger(numero);
        fatture_.numero_cartella.setInteger(staging_.NUMERO_CARTELLA.asInteger());
        fatture_.Importo.setCurrency(importo);
        fatture_.ImportoRA.setCurrency(ra);
        fatture_.ImportoIVA.setCurrency(iva);
        fatture_.Bollo.setCurrency(bollo);
        fatture_.Totale.setCurrency(importo + bollo + ra + iva);
        fatture_.Cognome.setString(cognome);
        fatture_.nome.setString(nome);
        fatture_.ente.setInteger(ente >= 0 ? 1 : 0);
        fatture_.codcli.setString(codcliDaEnte(ente));
        fatture_.codice_cliente.setString(staging_.CODCLI.asString());
        fatture_.TipoPag.setString(tipoPag);
        fatture_.TipoPagLedrix.setString(tipoPagLedrix);
        fatture_.dbindex.setInteger(indiceDatabase_);
        // A zero amount counts as an invoice. Only a negative one is a credit note, whose second
        // description is "Cognome,nome".
        if (importo >= Currency{}) {
            fatture_.descrizione.setString("Fattura n." + numeroTesto + " del " + dataTesto);
            fatture_.descrizione2.setString("Ft. N." + FormattaNumero(numeroTesto, 7, true) +
                                            " del " + dataTesto);
        } else {
            fatture_.descrizione.setString("NOTA DI ACCR. DEL " + dataTesto);
            fatture_.descrizione2.setString(fatture_.Cognome.asString() + "," +
                                            fatture_.nome.asString());
        }
        row.post();
    }
    // This runs after post(), so partitaAperta reads the invoice just written through fatture_ and
    // copies its fields.
    partitaAperta();
}

void SmistamentoMovimenti::deposito() {
    const std::string numeroTesto = staging_.NUMERO.asString();
    // A deposit without NUMERO writes no row at all.
    if (numeroTesto.empty())
        return;
    const std::int32_t numero = numeroIntero(numeroTesto);
    const TDateTime data = staging_.DATA.asDateTime();
    const std::string dataTesto = DateToStr(data);
    std::string arrotondati;
    // Deposits carry only the amount and the stamp duty, so only these two are rounded and
    // reported.
    const Currency importo = centesimi("IMPORTO", staging_.IMPORTO.asCurrency(), arrotondati),
                   bollo =
                       centesimi("IMPORTO_TASSE", staging_.IMPORTO_TASSE.asCurrency(), arrotondati);
    if (!arrotondati.empty())
        rilievi_.arrotondato(rilevato(importo),
                             arrotondati + "; totale " + CurrToStrF(importo + bollo, 2));
    const std::string tipoPag = staging_.TIPOPAG.asString();

    TMemTable& dep = dm_.tabelle.dxMemDataDepositi;
    PendingRow row(dep);
    depositi_.partita.setString(PartitaDeposito(data, numeroTesto));
    depositi_.Esercizio.setString(esercizioFinale_);
    depositi_.data.setDateTime(data);
    depositi_.numero.setInteger(numero);
    depositi_.Importo.setCurrency(importo);
    depositi_.Bollo.setCurrency(bollo);
    depositi_.Totale.setCurrency(importo + bollo);
    depositi_.Cognome.setString(staging_.COGNOME.asString());
    depositi_.nome.setString(staging_.NOME.asString());
    // The code is always the patient's, from CODCLI, even when a paying body is on the movement;
    // cliente() adds that record.
    depositi_.codcli.setString(FormattaNumero(staging_.CODCLI.asString(), 8, true));
    depositi_.codice_cliente.setString(staging_.CODCLI.asString());
    depositi_.AUTOID.setInteger(staging_.AUTOID.asInteger());
    depositi_.numerocart.setInteger(staging_.NUMERO_CARTELLA.asInteger());
    depositi_.ccli.setInteger(staging_.CODICE_CLIENTE.asInteger());
    // The renumbering touches only deposits of the database its query is bound to.
    depositi_.dbindex.setInteger(indiceDatabase_);
    depositi_.tipopag.setString(tipoPag);
    if (!tipoPag.empty()) {
        std::string valore;
        // An unmapped type beeps and is noted, leaving tipopagledrix and descrpag unset.
        if (!dm_.configurazione->AssociazionePagamenti.find(tipoPag, valore)) {
            dm_.operatore().beep("Tipo pagamento senza associazione: " + tipoPag);
            rilievi_.pagamentoSenzaConto(tipoPag, rilevato());
        } else {
            depositi_.tipopagledrix.setString(valore);
            std::string descrizione;
            // The mapped account is looked up again for its description; a miss leaves descrpag
            // unset.
            if (dm_.configurazione->PagamentoCantorel.find(valore, descrizione))
                depositi_.descrpag.setString(descrizione);
        }
    } else {
        // With no payment type, all three fields are written as a single space.
        depositi_.descrpag.setString(" ");
        depositi_.tipopagledrix.setString(" ");
        depositi_.tipopag.setString(" ");
    }
    // A zero amount is a received deposit; a negative one is a returned deposit, described by the
    // customer's name.
    if (importo >= Currency{}) {
        depositi_.descrizione.setString("RIC. DEPOSITO DEL " + dataTesto);
        depositi_.descrizione2.setString("INCASSO DEPOSITO " + dataTesto);
    } else {
        depositi_.descrizione.setString("RES. DEPOSITO DEL " + dataTesto);
        depositi_.descrizione2.setString(depositi_.Cognome.asString() + "," +
                                         depositi_.nome.asString());
    }
    row.post();
}

void SmistamentoMovimenti::incasso() {
    const std::string numeroTesto = staging_.NUMERO.asString();
    const TDateTime data = staging_.DATA.asDateTime();
    const std::string codiceCliente = staging_.CODCLI.asString();
    const std::int64_t numeroCartella = staging_.NUMERO_CARTELLA.asInteger();
    const int ente = indiceEnte();

    std::int32_t numero = 0;
    std::string cognome = staging_.COGNOME.asString(), nome = staging_.NOME.asString();
    std::string partita;
    // With a NUMERO, the partita is keyed to the invoice's date, so the receipt matches the
    // invoice's partita.
    if (!numeroTesto.empty()) {
        numero = numeroIntero(numeroTesto);
        TDateTime dataDocumento = data;
        std::optional<FatturaCollegata> f =
            documenti_.fattura(codiceCliente, numeroCartella, numero);
        // The exact lookup comes first. The fatturaConZeri retry runs only when NUMERO does not
        // already start with '0'.
        if (!f && numeroTesto.front() != '0')
            f = documenti_.fatturaConZeri(codiceCliente, numeroCartella, numero);
        // A found invoice also supplies the names written on the receipt, in place of the staging
        // row's.
        if (f) {
            dataDocumento = f->data;
            cognome = f->cognome;
            nome = f->nome;
        } else if (!documenti_.fatturaDelPaziente(staging_.CODICE_CLIENTE.asInteger(), numeroTesto,
                                                  numero)) {
            rilievi_.incassoSenzaFattura(rilevato());
        }
        partita = Anno4(dataDocumento) + FormattaNumero(numeroTesto, 7, true);
    } else {
        // Without NUMERO, the key is the receipt's year followed by seven zeros.
        partita = Anno4(data) + "0000000";
    }

    const auto [importo, bollo, ra, iva] = importiAlCentesimo();
    const std::string tipoPag = staging_.TIPOPAG.asString();
    std::string tipoPagLedrix, coin;
    bool tipoPagNoto = false;
    if (!tipoPag.empty()) {
        std::string valore;
        if (dm_.configurazione->AssociazionePagamenti.find(tipoPag, valore)) {
            tipoPagNoto = true;
            tipoPagLedrix = Utf8Left(valore, 10);
            // The first 10 characters of the mapped value are the account, and everything from the
            // 11th on is COIN.
            coin = Utf8Mid(valore, 11, std::string::npos);
        } else {
            // An unmapped type is written as a single space and reported; COIN stays unset.
            tipoPagLedrix = " ";
            rilievi_.pagamentoSenzaConto(tipoPag, rilevato());
        }
    }

    TMemTable& pag = dm_.tabelle.dxMemDataPagamenti;
    PendingRow row(pag);
    // This is called inside the pending row and can throw ECampoNonValido after the row is opened.
    incassi_.codcli.setString(codcliDaEnte(ente));
    incassi_.codice_cliente.setString(codiceCliente);
    incassi_.numero_cartella.setInteger(numeroCartella);
    incassi_.data.setDateTime(data);
    incassi_.numero.setInteger(numero);
    incassi_.Esercizio.setString(esercizioFinale_);
    incassi_.partita.setString(partita);
    incassi_.Cognome.setString(cognome);
    incassi_.nome.setString(nome);
    // The due date of the open item: only shown in the grid, as a date.
    if (!staging_.DATASCAD.isNull())
        incassi_.datapartita.setDateTime(staging_.DATASCAD.asDateTime().datePart());
    incassi_.Importo.setCurrency(importo);
    incassi_.Bollo.setCurrency(bollo);
    incassi_.ImportoRA.setCurrency(ra);
    incassi_.ImportoIVA.setCurrency(iva);
    incassi_.Totale.setCurrency(importo + bollo + ra + iva);
    incassi_.tipopag.setString(tipoPag);
    // TIPOPAGLEDRIX is written only when a type is given, and COIN only when that type was found
    // in the mapping.
    if (!tipoPag.empty()) {
        incassi_.TIPOPAGLEDRIX.setString(tipoPagLedrix);
        if (tipoPagNoto)
            incassi_.COIN.setString(coin);
    }
    incassi_.descrizione.setString(staging_.DESCRIZIONE.asString() + " " +
                                   incassi_.Cognome.asString() + " " + incassi_.nome.asString());
    incassi_.ente.setInteger(ente >= 0 ? 1 : 0);
    incassi_.dbindex.setInteger(indiceDatabase_);
    row.post();
}

} // namespace ledrix
