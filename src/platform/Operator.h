#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ledrix {

class TMemTable;

// What the data of a practice database would lose, or post without an account, if the run
// went on. Each has its own answer in the batch run's options.
enum class Lacuna {
    // Movements of patients without a master record: the movements' read cannot take them,
    // so going on leaves them out.
    MovimentiSenzaAnagrafica,
    // Receipts whose invoice exists nowhere in the database: going on exports them as they are.
    IncassiSenzaFattura,
    // Receipts and deposits whose payment type has no account in [Associazione Pagamenti]:
    // going on exports them with a blank account.
    PagamentiSenzaConto,
    // Invoices or credit notes with a number that another document of the same year has
    // (in the same or another practice database): the accounting keys its open items on year
    // and number, so going on lets the receipts of one close the other.
    NumeriDoppi,
    // Movements of a fiscal code that two master records of one database share: going on
    // books them all to the customer of the first.
    CodiciFiscaliDoppi,
};

// The answer to the question before movements without a customer code are booked to
// customer 00000000.
enum class SceltaSenzaCliente {
    Attribuisci,    // book them to 00000000
    TornaAllaLista, // show the conflict list again
    Ferma,          // stop the run: nobody can complete the list
};

// Everything the operations ask or tell the operator goes through this seam: the window
// implements it with modal dialogs, the command line with options and warnings, the
// tests with queued answers.
class Operator {
public:
    virtual ~Operator() = default;

    // Yes/No question (the unnumbered-receipts question). True for Yes.
    virtual bool askYesNo(const std::string& text) = 0;

    // A question before a step that would put data where the operator may not expect it
    // (movements without a customer code merged into one customer, export files replaced by
    // empty ones). True to go on. A run without a person goes on, as it always did.
    virtual bool confirmGoOn(const std::string& text) = 0;

    // Before movements still without a customer code are booked to the one customer 00000000
    // (`text` names them and ends with the question). The window asks with "No" as the
    // default and goes back to the list on "No"; the batch run answers from its option.
    virtual SceltaSenzaCliente confirmUnknownCustomer(const std::string& text) {
        return confirmGoOn(text) ? SceltaSenzaCliente::Attribuisci
                                 : SceltaSenzaCliente::TornaAllaLista;
    }

    // Whether to go on although the export would be incomplete or post without an account
    // (`text` names the movements and ends with the question). True to go on. The window asks
    // with "No" as the default; the batch run answers from its options and stops unless told.
    virtual bool goOnDespite(Lacuna lacuna, const std::string& text) = 0;

    // Something the operator must read while the run goes on (amounts rounded to the cent).
    virtual void warning(const std::string& text) = 0;

    // An informational message box with OK ("Nessun database pazienti impostato").
    virtual void showMessage(const std::string& text) = 0;

    // The question before an extraction whose days of a database were exported before, as
    // the journal of exports says: importing them again would post them twice. True to go
    // on. Unless a front end answers it its own way, it is a question that may lose data.
    virtual bool confirmAlreadyExported(const std::string& text) { return confirmGoOn(text); }

    // A report the operator reads and may print, with the folder it is about (the summary
    // at the end of an export, the check of an export folder). Where there is no window
    // for it, only its title is shown as a message.
    virtual void showReport(const std::string& title, const std::string& /*text*/,
                            const std::string& /*folder*/) {
        showMessage(title);
    }

    // The conflict dialog "Controllo Codice Fiscale" over the conflict list. `cfStandard` is
    // the standard fiscal code preset in the dialog; `resolve(check, cf)` runs the
    // completion as "Risolvi Conflitti" does. True for OK, false for Cancel.
    virtual bool
    conflictDialog(TMemTable& conflicts, const std::string& cfStandard,
                   const std::function<void(bool check, const std::string& cf)>& resolve) = 0;

    // The dialog "Anagrafiche incomplete" over the incomplete-customer list.
    virtual void incompleteCustomersDialog(TMemTable& customers) = 0;

    // The system beep; `reason` says why (e.g. a payment type without association), so a
    // front end without sound can print it.
    virtual void beep(const std::string& reason) = 0;

    // The small input dialog: caption, prompt and preset text. nullopt when cancelled.
    virtual std::optional<std::string> inputQuery(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& preset) = 0;

    // Progress of a long operation: database `dbIndex` (1-based) of `dbCount`, named
    // `dbName`, `rowsDone` movements handled so far in it. The export run reports the same
    // way the file it writes (`dbIndex` of `dbCount` files) and the rows written to it.
    virtual void progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) = 0;

    // The step of a long operation that runs now, by the name the operator reads ("Lettura
    // movimenti", "Lettura documenti collegati" ...), with `done` of `total` units of it
    // (movements, documents, lines); `total` is 0 while it is not known. Called when a step
    // starts and now and then while it runs, always from the thread that runs the operation,
    // so that a window can repaint and never look frozen.
    virtual void step(const std::string& name, long long done, long long total) = 0;

    // The run waits for something another process holds (`text` says what, and for how long
    // at most). The window shows it as the step; the batch run says it on standard error.
    virtual void attesa(const std::string& text) { step(text, 0, 0); }
};

} // namespace ledrix
