#pragma once

#include "cli/Options.h"
#include "platform/Operator.h"
#include "run/CartellaInUso.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ledrix::cli {

// The operator of an unattended run: answers come from the options, and what the window
// would show goes to standard error as a warning. The two lists that the dialogs would
// show are kept and saved in the export folder once the export is written.
class BatchOperator : public Operator {
public:
    static constexpr const char* kFileConflitti = kFileListaConflitti;
    static constexpr const char* kFileIncompleti = kFileListaIncompleti;

    BatchOperator(const BatchOptions& options, std::ostream& err);

    // Where the list files go: the export folder of this run.
    void setCartellaListe(std::filesystem::path cartella) { cartella_ = std::move(cartella); }
    // Practice databases left out by the answer "salta".
    int databaseSaltati() const { return saltati_; }
    // Writes the lists of this run into the export folder and removes the lists of an
    // earlier run that this run did not make, which would tell of conflicts that may be gone.
    // Called after the export files: a run that fails keeps the earlier lists as they are.
    void scriviListe();
    // List files written, conflicts first.
    // The lists written, each with its lines (line feeds).
    const std::vector<std::pair<std::filesystem::path, std::int64_t>>& fileListe() const {
        return fileListe_;
    }

    bool askYesNo(const std::string& text) override;
    bool confirmGoOn(const std::string& text) override;
    // Warns and goes on (--gia-esportato avvisa), or stops the run (ferma).
    bool confirmAlreadyExported(const std::string& text) override;
    // True when the run stopped on days already exported.
    bool fermatoGiaEsportato() const { return fermatoGiaEsportato_; }
    bool goOnDespite(Lacuna lacuna, const std::string& text) override;
    SceltaSenzaCliente confirmUnknownCustomer(const std::string& text) override;
    void warning(const std::string& text) override;
    void showMessage(const std::string& text) override;
    bool
    conflictDialog(TMemTable& conflicts, const std::string& cfStandard,
                   const std::function<void(bool check, const std::string& cf)>& resolve) override;
    void incompleteCustomersDialog(TMemTable& customers) override;
    void beep(const std::string& reason) override;
    std::optional<std::string> inputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& preset) override;
    void progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) override;
    // Quiet: standard error carries only what the operator must read.
    void step(const std::string& name, long long done, long long total) override;
    void attesa(const std::string& text) override { avviso(text); }

private:
    void avviso(const std::string& text);
    // The answer of `opzione` ("continua" when `si`) to a question, told on standard error.
    bool risposta(const char* opzione, bool si, const std::string& text);
    std::string testoPercorso(const char* nome) const;

    BatchOptions options_;
    std::ostream& err_;
    std::filesystem::path cartella_;
    std::vector<std::pair<std::filesystem::path, std::int64_t>> fileListe_;
    std::set<std::string> beepDetti_;
    int righeConflitti_ = 0;
    int saltati_ = 0;
    bool fermatoGiaEsportato_ = false;
    // The list texts as they will be saved; empty while the list is.
    std::string conflitti_, incompleti_;
};

} // namespace ledrix::cli
