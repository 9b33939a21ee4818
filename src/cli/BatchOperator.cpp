#include "cli/BatchOperator.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "tables/MemTable.h"

#include <algorithm>
#include <ostream>
#include <system_error>
#include <utility>

namespace ledrix::cli {

namespace fs = std::filesystem;

BatchOperator::BatchOperator(const BatchOptions& options, std::ostream& err)
    : options_(options), err_(err) {}

void BatchOperator::avviso(const std::string& text) {
    err_ << "Attenzione: " << text << '\n';
}

std::string BatchOperator::testoPercorso(const char* nome) const {
    const std::u8string s = (cartella_ / nome).u8string();
    return {s.begin(), s.end()};
}

void BatchOperator::scriviListe() {
    struct Lista {
        const char* nome;
        const std::string* testo;
        const char* cosa;
    };
    const Lista liste[] = {
        {kFileConflitti, &conflitti_, "dei movimenti con codice fiscale incompleto"},
        {kFileIncompleti, &incompleti_, "delle anagrafiche incomplete"}};
    for (const Lista& lista : liste) {
        const fs::path file = cartella_ / lista.nome;
        if (lista.testo->empty()) {
            std::error_code ec;
            fs::remove(file, ec);
            continue;
        }
        writeFileAtomic(file, *lista.testo);
        fileListe_.emplace_back(file, std::count(lista.testo->begin(), lista.testo->end(), '\n'));
        // Named only once written: a run that stops leaves the earlier lists in place.
        avviso(std::string("elenco ") + lista.cosa + " in " + testoPercorso(lista.nome));
    }
}

bool BatchOperator::askYesNo(const std::string& text) {
    const bool si = options_.continuaPagamentiNonAssociati;
    err_ << text << ' ' << (si ? "Sì" : "No") << " (--pagamenti-non-associati "
         << (si ? "continua" : "salta") << ")\n";
    if (!si)
        ++saltati_;
    return si;
}

bool BatchOperator::confirmGoOn(const std::string& text) {
    // Nobody to ask: the run goes on as it always did, and says so.
    avviso(text + " Sì (esecuzione senza operatore)");
    return true;
}

bool BatchOperator::confirmAlreadyExported(const std::string& text) {
    // The question without its last sentence: no one is asked.
    std::string fatto = text;
    if (const std::size_t domanda = fatto.rfind(" Esportare comunque?");
        domanda != std::string::npos)
        fatto.erase(domanda);
    if (options_.fermaSeGiaEsportato) {
        fermatoGiaEsportato_ = true;
        err_ << fatto << " Esportazione fermata (--gia-esportato ferma): nessun file scritto.\n";
        return false;
    }
    avviso(fatto + " Esportazione eseguita comunque (--gia-esportato avvisa).");
    return true;
}

bool BatchOperator::risposta(const char* opzione, bool si, const std::string& text) {
    // Unattended, the default stops: a set that silently lacks movements would pass for whole.
    if (si)
        avviso(text + " Sì (" + opzione + " continua)");
    else
        err_ << text << " No (" << opzione << " ferma; per proseguire ugualmente: " << opzione
             << " continua)\n";
    return si;
}

bool BatchOperator::goOnDespite(Lacuna lacuna, const std::string& text) {
    const auto [opzione, si] = [&]() -> std::pair<const char*, bool> {
        switch (lacuna) {
        case Lacuna::MovimentiSenzaAnagrafica:
            return {"--movimenti-senza-anagrafica", options_.continuaSenzaAnagrafica};
        case Lacuna::IncassiSenzaFattura:
            return {"--incassi-senza-fattura", options_.continuaIncassiSenzaFattura};
        case Lacuna::NumeriDoppi:
            return {"--numeri-doppi", options_.continuaNumeriDoppi};
        case Lacuna::CodiciFiscaliDoppi:
            return {"--codici-fiscali-doppi", options_.continuaCodiciFiscaliDoppi};
        case Lacuna::PagamentiSenzaConto:
            break;
        }
        return {"--pagamenti-senza-conto", options_.continuaPagamentiSenzaConto};
    }();
    return risposta(opzione, si, text);
}

SceltaSenzaCliente BatchOperator::confirmUnknownCustomer(const std::string& text) {
    // There is no list to go back to: the option books them, or the run stops.
    return risposta("--movimenti-senza-cliente", options_.continuaSenzaCliente, text)
               ? SceltaSenzaCliente::Attribuisci
               : SceltaSenzaCliente::Ferma;
}

void BatchOperator::warning(const std::string& text) {
    avviso(text);
}

void BatchOperator::showMessage(const std::string& text) {
    err_ << text << '\n';
}

bool BatchOperator::conflictDialog(
    TMemTable& conflicts, const std::string& cfStandard,
    const std::function<void(bool check, const std::string& cf)>& resolve) {
    // The list is kept as found, before any completion: it tells what to correct at source.
    // The lists of several practice databases end up in one file under one header.
    const std::string testo = conflicts.SaveToText();
    if (conflitti_.empty()) {
        conflitti_ = testo;
    } else if (const auto fineIntestazione = testo.find("\r\n");
               fineIntestazione != std::string::npos) {
        conflitti_ += testo.substr(fineIntestazione + 2);
    }
    righeConflitti_ += conflicts.RecordCount();
    std::string avvisoConflitti =
        conflicts.RecordCount() == 1
            ? std::string("1 movimento con codice fiscale incompleto")
            : std::to_string(conflicts.RecordCount()) + " movimenti con codice fiscale incompleto";
    if (righeConflitti_ != conflicts.RecordCount())
        avvisoConflitti += " (in tutto " + std::to_string(righeConflitti_) + ")";
    avviso(avvisoConflitti);
    if (!options_.risolviConflitti) {
        avviso("conflitti non risolti (--conflitti ignora)");
        return false;
    }
    resolve(true, cfStandard);
    avviso("conflitti risolti con il codice fiscale standard " + cfStandard +
           " (--conflitti risolvi)");
    return true;
}

void BatchOperator::incompleteCustomersDialog(TMemTable& customers) {
    if (customers.RecordCount() == 0)
        return;
    // The table holds every incomplete customer of the run so far: the text is replaced.
    incompleti_ = customers.SaveToText();
    avviso(customers.RecordCount() == 1
               ? std::string("1 anagrafica incompleta")
               : std::to_string(customers.RecordCount()) + " anagrafiche incomplete");
}

void BatchOperator::beep(const std::string& reason) {
    // One warning per distinct reason: a payment type without association can stand on
    // thousands of movements.
    if (beepDetti_.insert(reason).second)
        avviso(reason);
}

std::optional<std::string> BatchOperator::inputQuery(const std::string&, const std::string&,
                                                     const std::string&) {
    return std::nullopt;
}

void BatchOperator::progress(int, int, const std::string&, int) {}

void BatchOperator::step(const std::string&, long long, long long) {}

} // namespace ledrix::cli
