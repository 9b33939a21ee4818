#include "cli/BatchOperator.h"

#include "data/MemTable.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>

namespace ledrix::cli {

namespace fs = std::filesystem;

namespace {

std::string leggiFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string testoPercorso(const fs::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

} // namespace

BatchOperator::BatchOperator(const BatchOptions& options, std::ostream& err)
    : options_(options), err_(err) {}

void BatchOperator::avviso(const std::string& text) {
    err_ << "Attenzione: " << text << '\n';
}

void BatchOperator::ricorda(const fs::path& file) {
    if (std::find(fileListe_.begin(), fileListe_.end(), file) == fileListe_.end())
        fileListe_.push_back(file);
}

// Saves `table` in the list text format as `nome` in the export folder. With `accoda` the
// rows are added to the file this run already wrote (one header), so the lists of several
// practice databases end up in one file.
fs::path BatchOperator::salvaLista(const TMemTable& table, const char* nome, bool accoda) {
    std::error_code ec;
    fs::create_directories(cartella_, ec);
    const fs::path target = cartella_ / nome;
    const fs::path parte = cartella_ / (std::string(".") + nome + ".parte");
    try {
        table.SaveToTextFile(parte);
        std::string bytes = leggiFile(parte);
        fs::remove(parte, ec);
        if (accoda) {
            const auto fineIntestazione = bytes.find("\r\n");
            const std::string righe =
                fineIntestazione == std::string::npos ? "" : bytes.substr(fineIntestazione + 2);
            bytes = leggiFile(target) + righe;
        }
        writeFileAtomic(target, bytes);
    } catch (...) {
        fs::remove(parte, ec);
        throw;
    }
    ricorda(target);
    return target;
}

bool BatchOperator::askYesNo(const std::string& text) {
    const bool si = options_.continuaPagamentiNonAssociati;
    err_ << text << ' ' << (si ? "Sì" : "No") << " (--pagamenti-non-associati "
         << (si ? "continua" : "salta") << ")\n";
    return si;
}

bool BatchOperator::confirmGoOn(const std::string& text) {
    // Nobody to ask: the run goes on as it always did, and says so.
    avviso(text + " Sì (esecuzione senza operatore)");
    return true;
}

void BatchOperator::showMessage(const std::string& text) {
    err_ << text << '\n';
}

bool BatchOperator::conflictDialog(
    TMemTable& conflicts, const std::string& cfStandard,
    const std::function<void(bool check, const std::string& cf)>& resolve) {
    // The list is saved as found, before any completion: it tells what to correct at source.
    const bool accoda = std::find(fileListe_.begin(), fileListe_.end(),
                                  cartella_ / kFileConflitti) != fileListe_.end();
    const fs::path file = salvaLista(conflicts, kFileConflitti, accoda);
    righeConflitti_ += conflicts.RecordCount();
    std::string testo = std::to_string(conflicts.RecordCount()) +
                        " movimenti con codice fiscale incompleto, elenco in " +
                        testoPercorso(file);
    if (righeConflitti_ != conflicts.RecordCount())
        testo += " (in tutto " + std::to_string(righeConflitti_) + ")";
    avviso(testo);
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
    // The table holds every incomplete customer of the run so far: the file is rewritten.
    const fs::path file = salvaLista(customers, kFileIncompleti, false);
    avviso(std::to_string(customers.RecordCount()) + " anagrafiche incomplete, elenco in " +
           testoPercorso(file));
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
