/*
 * Turns failures of the Firebird client into EDatabaseError values and into Italian messages that
 * tell the operator what to fix. erroreDaStato walks an ISC status vector to keep the engine's
 * error codes and the operating system's error. causaErroreDatabase matches those codes, and for
 * file errors the engine's text, against a fixed sequence of known causes. The first cause that
 * matches wins when a vector carries several codes. erroreConLuogo puts the database's place and
 * that cause in front of the engine text and marks the result, so that a nested conLuogo does not
 * prefix it again.
 */
#include "firebird/ErroriDatabase.h"

#include "firebird/Sorveglianza.h"
#include "platform/Ambiente.h"
#include "platform/Paths.h"

#include <ibase.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace ledrix {

EDatabaseError erroreDaStato(const std::intptr_t* st, std::string testo) {
    // intptr_t: 64 bits on Windows too, where long has 32.
    static_assert(std::is_same_v<ISC_STATUS, std::intptr_t>);
    std::vector<long> codici;
    // This stays 0 when the vector has no operating-system entry. When there are several, the last
    // one wins.
    long sistema = 0;
    // The vector is read as (kind, value) pairs up to isc_arg_end, and never past
    // ISC_STATUS_LENGTH slots. Example: {isc_arg_gds, isc_io_error, isc_arg_unix, 2, isc_arg_end}
    // gives codici = {isc_io_error} and sistema = 2.
    for (std::size_t i = 0; i < ISC_STATUS_LENGTH && st[i] != isc_arg_end;) {
        const std::intptr_t tipo = st[i];
        // Error codes and system errors fit in 32 bits.
        if (tipo == isc_arg_gds)
            codici.push_back(static_cast<long>(st[i + 1]));
        else if (tipo == isc_arg_unix || tipo == isc_arg_win32)
            sistema = static_cast<long>(st[i + 1]);
        // isc_arg_cstring carries a length and a pointer, so it takes three slots. Every other
        // kind takes two.
        i += tipo == isc_arg_cstring ? 3 : 2;
    }
    // The message is the text the caller passed. It is not rebuilt from the vector.
    return EDatabaseError(testo, std::move(codici), sistema);
}

std::string luogoDatabase(std::string_view etichetta, std::string_view nome) {
    return "Database «" + std::string(etichetta) + "» (" + std::string(nome) + ")";
}

namespace {

bool contiene(const EDatabaseError& e, const char* testo) {
    // This is a plain, case-sensitive substring search in the engine's whole text.
    return std::string_view(e.what()).find(testo) != std::string_view::npos;
}

// A server sends the operating system's reason as text only; the local engine as a code.
bool fileMancante(const EDatabaseError& e) {
    // Both the POSIX and the Windows wordings are checked on every platform, since a remote server
    // may run the other system.
    if (contiene(e, "No such file or directory") ||
        contiene(e, "The system cannot find the file specified") ||
        contiene(e, "The system cannot find the path specified"))
        return true;
#ifdef _WIN32
    // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND
    return e.erroreSistema == 2 || e.erroreSistema == 3;
#else
    // ENOTDIR also covers a path whose folder part is really a file.
    return e.erroreSistema == ENOENT || e.erroreSistema == ENOTDIR;
#endif
}

bool accessoNegato(const EDatabaseError& e) {
    // As with fileMancante, the text wins over the code, so a server's wording is recognised
    // wherever the program runs.
    if (contiene(e, "Permission denied") || contiene(e, "Access is denied"))
        return true;
#ifdef _WIN32
    return e.erroreSistema == 5; // ERROR_ACCESS_DENIED
#else
    return e.erroreSistema == EACCES || e.erroreSistema == EPERM;
#endif
}

// The line of the engine's text that follows `riga` ("Table unknown" is followed by the
// table's name); empty when there is none.
std::string rigaDopo(const EDatabaseError& e, std::string_view riga) {
    const std::string_view testo = e.what();
    const std::size_t at = testo.find(riga);
    if (at == std::string_view::npos)
        return {};
    std::size_t inizio = testo.find('\n', at);
    // When the marker is on the last line, nothing follows it and the result is empty.
    if (inizio == std::string_view::npos)
        return {};
    ++inizio;
    const std::size_t fine = testo.find('\n', inizio);
    std::string_view nome =
        testo.substr(inizio, fine == std::string_view::npos ? fine : fine - inizio);
    // The engine starts each continuation line with '-', which is stripped along with spaces.
    while (!nome.empty() && (nome.front() == '-' || nome.front() == ' '))
        nome.remove_prefix(1);
    return std::string(nome);
}

std::string tabellaMancante(const std::string& tabella) {
    // An empty name, when rigaDopo found nothing, falls through to the generic message with a
    // blank table name.
    if (tabella == "COMUNI")
        return "nel database manca la tabella COMUNI: non è il database di configurazione del "
               "gestionale. In config.ini [Database] config deve indicare il database di "
               "configurazione (CONFIG.GDB) e [File] gli archivi pazienti";
    if (tabella == "CONTAB" || tabella == "ANAGRAFICA" || tabella == "CLINICA")
        return "nel database manca la tabella " + tabella +
               ": non è un archivio pazienti del gestionale. In config.ini [File] deve indicare "
               "gli archivi pazienti e [Database] config il database di configurazione "
               "(CONFIG.GDB)";
    return "nel database manca la tabella " + tabella +
           " che il programma legge: controllare in config.ini il percorso del database";
}

std::string colonnaMancante(std::string colonna) {
    // "A.CF_QUINTOR": the alias of the query says nothing to the operator.
    if (const std::size_t punto = colonna.rfind('.'); punto != std::string::npos)
        colonna.erase(0, punto + 1);
    return "nel database manca la colonna " + colonna +
           " che il programma legge: il database non ha la struttura attesa (controllare in "
           "config.ini il percorso del database e la versione del gestionale)";
}

// Whether `radice` holds a Firebird installation (its firebird.conf).
bool cartellaDiFirebird(const std::string& radice) {
    // With an error_code, exists does not throw. An unreadable folder counts as having no
    // Firebird.
    std::error_code ec;
    return !radice.empty() && std::filesystem::exists(pathFromUtf8(radice) / "firebird.conf", ec);
}

} // namespace

std::string causaErroreDatabase(const EDatabaseError& e) {
    // This is checked first: a call cancelled for taking too long may carry other codes that would
    // otherwise name a wrong cause. The message quotes the current attesaMassima().
    if (e.ha(isc_cancelled))
        return "nessuna risposta dal database per " + std::to_string(attesaMassima()) +
               " secondi, operazione interrotta: controllare il server e la rete, poi riprovare "
               "(il limite si cambia con attesa nella sezione [Database] di config.ini o con "
               "--attesa)";
    // This case is recognised by the error's dynamic type, not by any code.
    if (dynamic_cast<const EDatabaseAltroLedrix*>(&e))
        return "il database è aperto da un altro Ledrix Export su questo computer (un'altra "
               "finestra del programma, o un'esportazione da riga di comando in corso). Chiudere "
               "l'altra finestra, o attendere che l'esportazione finisca (controllare le "
               "esportazioni pianificate), e riprovare";
    // The file is open in the practice's own server (or another program's engine): opened by
    // its path alone it cannot be shared, whatever the login.
    if (e.ha(isc_already_opened) || e.ha(isc_instance_conflict))
        return "il database è già aperto dal server Firebird dello studio: in config.ini "
               "scriverne il percorso preceduto dal nome del server (per esempio "
               "localhost:C:\\Studio\\PAZIENTI.GDB) e riprovare";
    if (e.ha(isc_login))
        return "utente o password non validi: controllare user e pwd nella sezione [Database] "
               "di config.ini";
    if (e.ha(isc_lock_dir_access)) {
        // A variable that is set but empty counts as unset and gets the generic advice.
        if (const auto cartella = variabileAmbiente("FIREBIRD_LOCK");
            cartella && !cartella->empty())
            return "Firebird non può usare la cartella dei file di blocco indicata dalla "
                   "variabile d'ambiente FIREBIRD_LOCK («" +
                   *cartella + "»): crearla e renderla scrivibile, oppure togliere la variabile";
        return "Firebird non può usare la sua cartella dei file di blocco: renderla scrivibile, "
               "oppure indicarne un'altra con la variabile d'ambiente FIREBIRD_LOCK";
    }
    // For file errors, the operating system's reason refines the message. Without one, only the
    // bare cause is given.
    if (e.ha(isc_io_error) || e.ha(isc_io_open_err) || e.ha(isc_io_create_err)) {
        if (fileMancante(e))
            return "il file del database non esiste: controllare il percorso in config.ini";
        if (accessoNegato(e))
            return "permesso negato sul file del database: controllare i permessi del file e "
                   "della sua cartella";
        return "impossibile aprire il file del database";
    }
    if (e.ha(isc_net_read_err) || e.ha(isc_net_write_err) || e.ha(isc_conn_lost) ||
        e.ha(isc_att_shutdown) || e.ha(isc_shutdown))
        return "la connessione con il server del database si è interrotta: controllare che il "
               "server sia in funzione e rieseguire";
    if (e.ha(isc_network_error) || e.ha(isc_net_connect_err) || e.ha(isc_net_lookup_err) ||
        e.ha(isc_connect_reject) || e.ha(isc_unavailable))
        return "il server del database non è raggiungibile: controllare che il server Firebird "
               "sia avviato e che il nome del server in config.ini sia giusto";
    if (e.ha(isc_bad_db_format) || e.ha(isc_wrong_ods))
        return "il file non è un database Firebird leggibile da questo programma";
    if (e.ha(isc_lock_conflict) || e.ha(isc_deadlock) || e.ha(isc_update_conflict) ||
        e.ha(isc_lock_timeout))
        return "un altro utente sta modificando gli stessi dati: riprovare quando ha finito";
    if (e.ha(isc_no_priv))
        return "l'utente non ha i permessi necessari sul database";
    if (e.ha(isc_dsql_relation_err))
        return tabellaMancante(rigaDopo(e, "Table unknown"));
    if (e.ha(isc_dsql_field_err))
        return colonnaMancante(rigaDopo(e, "Column unknown"));
    // Without its files (character sets, configuration) the engine fails in ways that do not
    // name them.
    if (const auto radice = variabileAmbiente("FIREBIRD"); radice && !cartellaDiFirebird(*radice))
        return "la variabile d'ambiente FIREBIRD indica «" + *radice +
               "», dove Firebird non è installato, e il motore non trova i suoi file "
               "(firebird.conf, set di caratteri, plugin): togliere la variabile oppure farla "
               "puntare alla cartella in cui è installato Firebird";
    // An empty cause makes erroreConLuogo add only the engine's text after the place.
    return {};
}

EDatabaseError erroreConLuogo(std::string_view luogo, const EDatabaseError& e) {
    // An error already placed passes through unchanged, so nested conLuogo calls keep the
    // innermost database name.
    if (e.conLuogo)
        return e;
    std::string causa = causaErroreDatabase(e);
    // The example of a server's name with the configuration database's own file.
    if (luogo.rfind("Database di configurazione", 0) == 0)
        if (const std::size_t at = causa.find("PAZIENTI.GDB"); at != std::string::npos)
            causa.replace(at, 12, "CONFIG.GDB");
    std::string testo(luogo);
    testo += ": ";
    // For the other-Ledrix case, the engine text is left out and the message ends with a full
    // stop.
    if (dynamic_cast<const EDatabaseAltroLedrix*>(&e)) {
        // All the operator needs: the engine's words would only blame a server.
        testo += causa;
        testo += ".";
    } else {
        if (!causa.empty()) {
            testo += causa;
            testo += ". Dettagli: ";
        }
        testo += e.what();
    }
    // The codes and system error are copied, so checks with ha() on the result still work. The
    // result is a plain EDatabaseError, so a dynamic_cast to EDatabaseAltroLedrix no longer
    // matches it.
    EDatabaseError placed(testo, e.codici, e.erroreSistema);
    placed.conLuogo = true;
    return placed;
}

} // namespace ledrix
