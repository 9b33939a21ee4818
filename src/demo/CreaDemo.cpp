/*
 * Builds a self-contained demo installation: a configuration database loaded with COMUNI, a
 * practice database filled by GeneraDemo, and an INI file pointing at both. Each database is
 * created with asynchronous writes and filled inside one transaction through INSERT statements
 * prepared once. After the commit it is reopened once to switch synchronous writes back on.
 * ScrittoreDemo is the DemoSink that GeneraDemo drives, with one INSERT per patient, movement or
 * treatment. CreaDemo first refuses existing target files, then runs the steps in order and
 * removes both databases if any step throws.
 */
#include "demo/CreaDemo.h"

#include "demo/DemoSchema.h"
#include "demo/NomiItaliani.h"
#include "demo/SqlScript.h"
#include "firebird/Firebird.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/PermessiFile.h"

#include <system_error>

namespace ledrix::demo {

namespace fs = std::filesystem;

namespace {

// Copies the path's UTF-8 form byte for byte into a std::string, used for the database name, the
// INI text and messages.
std::string testo(const fs::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

// An empty string is stored as NULL, never as empty text.
Value testoONull(const std::string& s) {
    return s.empty() ? Value{} : Value{s};
}
// An absent optional becomes NULL; a present one becomes its value.
template <class T> Value oNull(const std::optional<T>& v) {
    return v ? Value{*v} : Value{};
}

// Connection of the demo: the embedded engine takes any password. The load runs with
// asynchronous writes (a synchronous write per evicted page makes it several times slower).
void preparaConnessione(FbConnection& db, const fs::path& file) {
    db.setDatabaseName(testo(file));
    db.params() = {"user_name=SYSDBA", "password=masterkey", "lc_ctype=ISO8859_1", "force_write=0"};
    db.setSqlDialect(1);
}

// Once loaded, the database gets back the synchronous writes of a real practice database.
void ripristinaScrittureSincrone(const fs::path& file) {
    FbConnection db;
    preparaConnessione(db, file);
    // Replaces the last parameter, so force_write must stay last in the list preparaConnessione
    // sets. The connection is opened and closed only to carry this parameter; nothing is read or
    // written.
    db.params().back() = "force_write=1";
    db.connect();
    db.disconnect();
}

void creaSchema(FbConnection& db, std::string_view script) {
    // The script is split into statements, and each runs on its own before the load's transaction
    // starts.
    for (const std::string& s : statementiSql(script))
        db.executeImmediate(s);
}

// One INSERT prepared once and run for every row, inside the one transaction of the load.
class Inserimento {
public:
    Inserimento(FbConnection& db, FbTransaction& tr, std::string_view tabella,
                std::vector<std::string> colonne)
        : colonne_(std::move(colonne)), st_(db, tr) {
        // Columns {"COMUNE", "PROVINCIA", "CAP"} give INSERT INTO COMUNI (COMUNE, PROVINCIA, CAP)
        // VALUES (:COMUNE, :PROVINCIA, :CAP), with each parameter named after its column.
        std::string sql = "INSERT INTO " + std::string(tabella) + " (";
        std::string valori;
        for (std::size_t i = 0; i < colonne_.size(); ++i) {
            sql += (i ? ", " : "") + colonne_[i];
            valori += (i ? ", :" : ":") + colonne_[i];
        }
        st_.setSQL(sql + ") VALUES (" + valori + ")");
        st_.prepare();
    }
    // Values are matched to columns by position, so `valori` must hold at least as many values, in
    // the constructor's column order. Each row reuses the prepared statement.
    void esegui(const std::vector<Value>& valori) {
        for (std::size_t i = 0; i < colonne_.size(); ++i)
            st_.setParam(colonne_[i], valori[i]);
        st_.execute();
    }

private:
    std::vector<std::string> colonne_;
    FbStatement st_;
};

class ScrittoreDemo : public DemoSink {
public:
    ScrittoreDemo(FbConnection& db, FbTransaction& tr)
        : anagrafica_(db, tr, "ANAGRAFICA",
                      {"CODICE_CLIENTE", "COGNOME", "NOME", "CF", "CF_QUINTOR", "TELEFONO",
                       "TELCELL", "FAX", "EMAIL", "INDIRIZZO", "CAP", "CITTA", "PROVINCIA",
                       "DATA_DI_NASCITA", "SESSO", "NATO_A"}),
          contab_(db, tr, "CONTAB",
                  {"CODICE_CLIENTE",
                   "NUMERO_CARTELLA",
                   "AUTOID",
                   "TIPO",
                   "NUMERO",
                   "DATA",
                   "IMPORTO",
                   "DESCRIZIONE",
                   "IMPORTO_TASSE",
                   "DATASCAD",
                   "IMPORTOIVA",
                   "IMPORTORA",
                   "COGNOME",
                   "NOME",
                   "INDIRIZZO",
                   "CITTA",
                   "CAP",
                   "PROVINCIA",
                   "CF",
                   "TIPOPAG",
                   "DESCRPAG",
                   "CONVENZIONATO",
                   "SESSO",
                   "DATA_DI_NASCITA",
                   "NATO_A",
                   "PIVA"}),
          clinica_(db, tr, "CLINICA",
                   {"ID", "CODICE_CLIENTE", "DATAFATTO", "PREZZOSC", "FATTO", "STATO"}) {}

    // The values follow the ANAGRAFICA column list one for one, so adding a column means adding
    // its value at the same place here.
    void paziente(const Paziente& p) override {
        anagrafica_.esegui({Value{std::int64_t{p.codice}}, testoONull(p.cognome),
                            testoONull(p.nome), testoONull(p.cfAnagrafica), testoONull(p.cfQuintor),
                            testoONull(p.telefono), testoONull(p.telcell), testoONull(p.fax),
                            testoONull(p.email), testoONull(p.indirizzo), testoONull(p.cap),
                            testoONull(p.citta), testoONull(p.provincia), Value{p.nascita},
                            testoONull(p.sesso), testoONull(p.natoA)});
    }

    // The same rule holds for CONTAB: the 26 values match the 26 columns in order. numero, the due
    // date and the birth date may be absent and are then NULL.
    void movimento(const Movimento& m) override {
        contab_.esegui({Value{std::int64_t{m.codiceCliente}},
                        Value{std::int64_t{m.numeroCartella}},
                        Value{std::int64_t{m.autoid}},
                        Value{std::int64_t{m.tipo}},
                        oNull(m.numero),
                        Value{m.data},
                        Value{m.importo},
                        testoONull(m.descrizione),
                        Value{m.importoTasse},
                        oNull(m.dataScad),
                        Value{m.importoIva},
                        Value{m.importoRa},
                        testoONull(m.cognome),
                        testoONull(m.nome),
                        testoONull(m.indirizzo),
                        testoONull(m.citta),
                        testoONull(m.cap),
                        testoONull(m.provincia),
                        testoONull(m.cf),
                        testoONull(m.tipoPag),
                        testoONull(m.descrPag),
                        testoONull(m.convenzionato),
                        testoONull(m.sesso),
                        oNull(m.dataDiNascita),
                        testoONull(m.natoA),
                        testoONull(m.piva)});
    }

    // A treatment's price may be absent and is then stored as NULL.
    void trattamento(const Trattamento& t) override {
        clinica_.esegui({Value{std::int64_t{t.id}}, Value{std::int64_t{t.codiceCliente}},
                         Value{t.dataFatto}, oNull(t.prezzoSc), testoONull(t.fatto),
                         Value{std::int64_t{t.stato}}});
    }

private:
    Inserimento anagrafica_, contab_, clinica_;
};

RiepilogoDemo creaPratica(const fs::path& file, const ParametriDemo& parametri) {
    FbConnection db;
    preparaConnessione(db, file);
    db.createDatabase(1);
    creaSchema(db, schemaPratica());
    FbTransaction tr;
    // This transaction does not wait on locks and starts only after the schema exists; every row
    // of the load goes through it.
    tr.setOptions({.wait = false});
    tr.setDefaultAction(TransactionAction::Rollback);
    tr.setDefaultDatabase(&db);
    tr.start();
    ScrittoreDemo scrittore(db, tr);
    const RiepilogoDemo r = GeneraDemo(parametri, scrittore);
    // Nothing is committed until GeneraDemo has produced every row. If it throws, the commit is
    // skipped and CreaDemo removes the file.
    tr.commit();
    db.disconnect();
    ripristinaScrittureSincrone(file);
    return r;
}

void creaConfigurazione(const fs::path& file) {
    FbConnection db;
    preparaConnessione(db, file);
    db.createDatabase(1);
    creaSchema(db, schemaConfigurazione());
    FbTransaction tr;
    tr.setOptions({.wait = false});
    tr.setDefaultAction(TransactionAction::Rollback);
    tr.setDefaultDatabase(&db);
    tr.start();
    Inserimento comuni(db, tr, "COMUNI", {"COMUNE", "PROVINCIA", "CAP"});
    for (const Comune& c : demo::comuni())
        comuni.esegui({Value{std::string(c.nome)}, Value{std::string(c.provincia)},
                       Value{std::string(c.cap)}});
    tr.commit();
    db.disconnect();
    ripristinaScrittureSincrone(file);
}

// Builds the text with line feeds, then turns each into CR LF and converts to Windows-1252, so
// "[File]\n" becomes "[File]\r\n". The paths come from `d`, so they are the absolute ones CreaDemo
// built.
std::string configIni(const DemoCreata& d) {
    std::string t;
    t += "; Dati dimostrativi di Ledrix Export (ledrix-export --crea-demo)\n";
    t += "[Generale]\n";
    t += "CartellaSalvataggio=" + testo(d.esportazioni) + "\n";
    t += "PeriodoSalvataggio=6\n";
    std::size_t n = 0;
    const TipoPagamentoDemo* tipi = tipiPagamentoDemo(n);
    // The first section maps each demo payment type's target code to its description. The next
    // maps the demo code to that target code, with one line per type in both.
    t += "[Pagamenti Cantorel]\n";
    for (std::size_t i = 0; i < n; ++i)
        t += std::string(tipi[i].codiceLedrix) + "=" + tipi[i].descrizione + "\n";
    t += "[Associazione Pagamenti]\n";
    for (std::size_t i = 0; i < n; ++i)
        t += std::string(tipi[i].codice) + "=" + tipi[i].codiceLedrix + "\n";
    const EnteDemo ente = enteDemo();
    t += "[Associazione Enti]\n" + ente.piva + "=" + ente.codiceLedrix + "\n";
    t += "[Database]\n";
    t += "user=SYSDBA\n";
    t += "pwd=masterkey\n";
    t += "config=" + testo(d.configurazione) + "\n";
    t += "[File]\n";
    t += "Studio=" + testo(d.pratica) + "\n";
    std::string crlf;
    for (char c : t) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return Utf8ToWin1252(crlf);
}

} // namespace

DemoCreata CreaDemo(const fs::path& cartella, const ParametriDemo& parametri) {
    std::error_code ec;
    // Errors from create_directories are ignored here; the is_directory check below decides.
    fs::create_directories(cartella, ec);
    // The absolute, normalized folder gives the absolute paths written into config.ini.
    const fs::path base = fs::absolute(cartella, ec).lexically_normal();
    if (!fs::is_directory(base, ec))
        throw EFileError("Impossibile creare la cartella " + testo(cartella));

    DemoCreata d;
    d.pratica = base / "pazienti.fdb";
    d.configurazione = base / "config.fdb";
    d.configIni = base / "config.ini";
    d.esportazioni = base / "esportazioni";
    // All three files are checked before anything is created, so an existing one stops the run
    // with nothing touched.
    for (const fs::path& p : {d.pratica, d.configurazione, d.configIni})
        if (fs::exists(p, ec))
            throw Error("Il file " + testo(p) + " esiste già: scegliere una cartella nuova");

    try {
        // The configuration database is built first, then the practice one; config.ini is written
        // only after both are complete.
        creaConfigurazione(d.configurazione);
        d.riepilogo = creaPratica(d.pratica, parametri);
        // The engine makes its files 0660 whatever the umask.
        modoDiFileNuovo(d.configurazione);
        modoDiFileNuovo(d.pratica);
        // It holds the database password: for its owner only.
        writeFileAtomic(d.configIni, configIni(d), true);
    } catch (...) {
        // Any failure, including the INI write, removes both databases. Errors while removing,
        // such as for a file never made, are ignored through `ec`.
        fs::remove(d.pratica, ec);
        fs::remove(d.configurazione, ec);
        throw;
    }
    return d;
}

} // namespace ledrix::demo
