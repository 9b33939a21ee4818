/*
 * Builds the summary of an export run and the journal record that is derived from it.
 * iniziaRiepilogo fills the head of a shared Riepilogo: time, machine and user, period, folder,
 * prefix, databases and warnings. aggiungiFile is then called once per export file; it returns the
 * encoded bytes and appends that file's totals, per-database totals and SHA-256 to the Riepilogo.
 * registrazione then copies the head and the file entries into an Esportazione and adds the
 * summary file itself. iniziaRiepilogo must run first, because r.database sizes the per-database
 * counters that aggiungiFile keeps.
 */
#include "run/RiepilogoEsportazione.h"

#include "data/TDataModule1.h"
#include "export/Tracciato.h"
#include "platform/CodePage.h"
#include "platform/Identity.h"
#include "platform/Sha256.h"
#include "run/GiaEsportato.h"

#include <cstdio>
#include <functional>

namespace ledrix {

namespace {

// Gives the two-digit parts of the hh:mm:ss time; for example 7 becomes "07".
std::string dueCifre(int n) {
    char out[8];
    std::snprintf(out, sizeof out, "%02d", n);
    return out;
}

// Rows of `t` whose text field `campo` holds nothing but blanks.
bool vuoto(const std::string& s) {
    // Returns true for an empty string as well as for one made only of spaces; only the space
    // character counts as blank.
    return s.find_first_not_of(' ') == std::string::npos;
}

// Asks `condizione` about each display position from 0 to RecordCount-1 and counts the yes
// answers; an inactive table counts 0 and is never asked for rows.
int conta(const TMemTable& t, const std::function<bool(int riga)>& condizione) {
    int n = 0;
    if (t.Active())
        for (int r = 0; r < t.RecordCount(); ++r)
            n += condizione(r) ? 1 : 0;
    return n;
}

// A negative field index, which is what fieldIndex gives for a name the table lacks, reads as
// empty text. Values come as edit text, so amounts show two decimals.
std::string testo(const TMemTable& t, int riga, int campo) {
    return campo < 0 ? std::string() : t.editTextAt(riga, campo);
}

} // namespace

Riepilogo iniziaRiepilogo(const TDataModule1& dm) {
    Riepilogo r;
    // The clock is read once so that the date and the time in the summary describe the same
    // instant.
    const TDateTime adesso = TDateTime::now();
    r.data = DateToStr(adesso);
    int ora = 0, minuti = 0, secondi = 0, ms = 0;
    adesso.decodeTime(ora, minuti, secondi, ms);
    r.ora = dueCifre(ora) + ":" + dueCifre(minuti) + ":" + dueCifre(secondi);
    r.computer = computerName();
    r.utente = userName();
    // The period is known only when an extraction exists; otherwise periodoNoto, dal and al keep
    // their defaults.
    if (dm.estratto) {
        r.periodoNoto = true;
        r.dal = dm.estratto->periodo.dal;
        r.al = dm.estratto->periodo.al;
    }
    r.cartella = dm.configurazione->CartellaEsportazione();
    r.prefisso = dm.configurazione->SuffissoSalvataggio();
    // As the VAT lines write it.
    r.siglaIvaBollo = RigaTracciato().zeri(3, dm.configurazione->FSiglaIvaBollo).take();
    r.database = databaseConfigurati(dm);
    // The warnings reflect the working tables as they are when the run starts.
    r.avvisi = AvvisiEsportazione(dm);
    return r;
}

FileCostruito aggiungiFile(Riepilogo& r, const std::string& nome, TipoFile tipo,
                           const RigheFile& righe) {
    // Reserves the source length of every line plus two bytes per line for CR LF.
    std::size_t dimensione = 0;
    for (const std::string& riga : righe.righe)
        dimensione += riga.size() + 2;
    FileCostruito out;
    std::string& bytes = out.bytes;
    bytes.reserve(dimensione);
    ContaFile totale(tipo);
    // One counter per configured database, in the order of r.database; the values in
    // righe.database index into it.
    std::vector<ContaFile> perDatabase(r.database.size(), ContaFile(tipo));
    Sha256 impronta;
    for (std::size_t i = 0; i < righe.righe.size(); ++i) {
        const std::size_t inizio = bytes.size();
        AccodaWin1252(bytes, righe.righe[i]);
        // This view covers only this line's encoded bytes, without CR LF. It must not be kept past
        // the append of CR LF, which can move the buffer.
        const std::string_view riga = std::string_view(bytes).substr(inizio);
        totale.riga(riga);
        // A line with no database entry, an entry of -1, or an index beyond r.database counts only
        // in the file total.
        const int db = i < righe.database.size() ? righe.database[i] : -1;
        if (db >= 0 && static_cast<std::size_t>(db) < perDatabase.size())
            perDatabase[static_cast<std::size_t>(db)].riga(riga);
        // A line feed that a field holds counts as an editor counts it (memchr, not a loop).
        for (std::size_t p = riga.find('\n'); p != std::string_view::npos;
             p = riga.find('\n', p + 1))
            ++out.aCapo;
        // Adds one for the CR LF that ends the line, so a line whose field holds one line feed
        // counts 2.
        ++out.aCapo;
        bytes += "\r\n";
        // The line with its CR LF, while it is still in the cache.
        impronta.update(std::string_view(bytes).substr(inizio));
    }
    FileRiepilogo f;
    f.nome = nome;
    f.tipo = tipo;
    f.totali = totale.totali();
    f.sha256 = impronta.hex();
    for (const ContaFile& c : perDatabase)
        f.perDatabase.push_back(c.totali());
    // The summary lists files in the order in which aggiungiFile is called for them.
    r.file.push_back(std::move(f));
    return out;
}

std::vector<std::string> AvvisiEsportazione(const TDataModule1& dm) {
    // Starts from the extraction's own warnings, so they come before the ones found in the tables.
    std::vector<std::string> avvisi =
        dm.estratto ? dm.estratto->avvisi : std::vector<std::string>();
    // `uno` is said of one, `molti` of more.
    const auto dire = [&avvisi](int n, const char* uno, const char* molti,
                                const std::string& resto) {
        // A zero count adds no sentence; for example n = 3 gives "3 anagrafiche incomplete (manca
        // …)".
        if (n > 0)
            avvisi.push_back(std::to_string(n) + " " + (n == 1 ? uno : molti) + resto);
    };
    // Every row of this table counts as one incomplete customer record; an inactive table counts
    // 0.
    dire(dm.tabelle.dxMemDataAnagrMancanti.Active()
             ? dm.tabelle.dxMemDataAnagrMancanti.RecordCount()
             : 0,
         "anagrafica incompleta", "anagrafiche incomplete",
         " (manca il cognome, il nome, il codice fiscale o l'indirizzo)");

    const TMemTable& pag = dm.tabelle.dxMemDataPagamenti;
    // Field indexes are looked up once, not inside the per-row lambdas; a missing field gives -1
    // and reads as empty text.
    const int pagNumero = pag.fieldIndex("numero"), pagTipo = pag.fieldIndex("tipopag"),
              pagConto = pag.fieldIndex("TIPOPAGLEDRIX"), pagCliente = pag.fieldIndex("codcli");
    dire(conta(pag,
               [&](int r) {
                   const std::string n = testo(pag, r, pagNumero);
                   // A receipt counts when its number is empty or reads exactly "0".
                   return n.empty() || n == "0";
               }),
         "incasso senza numero di fattura, non collegato",
         "incassi senza numero di fattura, non collegati", " a una fattura");

    const TMemTable& dep = dm.tabelle.dxMemDataDepositi;
    const int depTipo = dep.fieldIndex("tipopag"), depConto = dep.fieldIndex("tipopagledrix"),
              depCliente = dep.fieldIndex("codcli");
    // Counts receipt rows and deposit rows whose payment type is not blank but whose mapped
    // account is blank; the two tables are reported as one sentence.
    const int senzaConto =
        conta(pag,
              [&](int r) {
                  return !vuoto(testo(pag, r, pagTipo)) && vuoto(testo(pag, r, pagConto));
              }) +
        conta(dep, [&](int r) {
            return !vuoto(testo(dep, r, depTipo)) && vuoto(testo(dep, r, depConto));
        });
    dire(senzaConto, "incasso o deposito", "incassi e depositi",
         " con un tipo di pagamento senza associazione in [Associazione Pagamenti]: il conto del "
         "pagamento è vuoto");

    const TMemTable& ft = dm.tabelle.dxMemDataFatture;
    const int ftCliente = ft.fieldIndex("codcli");
    // Compares the customer field's text with the code named in the message; a table without that
    // field never matches, since its text reads as empty.
    const auto senzaCliente = [](const TMemTable& t, int campo) {
        return conta(t, [&](int r) { return testo(t, r, campo) == "00000000"; });
    };
    dire(senzaCliente(ft, ftCliente) + senzaCliente(dep, depCliente) +
             senzaCliente(pag, pagCliente),
         "movimento senza codice cliente, attribuito", "movimenti senza codice cliente, attribuiti",
         " al cliente 00000000");
    return avvisi;
}

// The head is copied from `r`, and every exported file is listed with its name, totals and hash;
// the summary file is appended last.
Esportazione registrazione(const Riepilogo& r, const std::string& nomeRiepilogo,
                           const std::string& bytesRiepilogo) {
    Esportazione e;
    e.data = r.data;
    e.ora = r.ora;
    e.computer = r.computer;
    e.utente = r.utente;
    e.periodoNoto = r.periodoNoto;
    e.dal = r.dal;
    e.al = r.al;
    e.database = r.database;
    e.cartella = r.cartella;
    e.prefisso = r.prefisso;
    for (const FileRiepilogo& f : r.file)
        e.file.push_back({f.nome, f.totali, f.sha256});
    FileRegistrato riepilogo;
    riepilogo.nome = nomeRiepilogo;
    riepilogo.sha256 = sha256Hex(bytesRiepilogo);
    ContaFile righe(TipoFile::Clienti); // lines and bytes only
    std::size_t inizio = 0;
    // Counts only lines ended by CR LF; trailing text without CR LF is not counted, so "a\r\nb"
    // gives 1 line. The byte total below still covers all of the text.
    for (std::size_t fine; (fine = bytesRiepilogo.find("\r\n", inizio)) != std::string::npos;
         inizio = fine + 2)
        righe.riga(std::string_view(bytesRiepilogo).substr(inizio, fine - inizio));
    riepilogo.totali.righe = righe.totali().righe;
    riepilogo.totali.byte = static_cast<std::int64_t>(bytesRiepilogo.size());
    e.file.push_back(std::move(riepilogo));
    return e;
}

} // namespace ledrix
