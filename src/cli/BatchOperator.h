#pragma once

#include "cli/Options.h"
#include "platform/Operator.h"

#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace ledrix::cli {

// The operator of an unattended run: answers come from the options, and what the window
// would show goes to standard error as a warning. The two lists that the dialogs would
// show are saved in the export folder.
class BatchOperator : public Operator {
public:
    static constexpr const char* kFileConflitti = "ControlloCodiceFiscale.txt";
    static constexpr const char* kFileIncompleti = "AnagraficheIncomplete.txt";

    BatchOperator(const BatchOptions& options, std::ostream& err);

    // Where the list files go: the export folder of this run (it may not exist yet).
    void setCartellaListe(std::filesystem::path cartella) { cartella_ = std::move(cartella); }
    // List files written so far, in order of first writing.
    const std::vector<std::filesystem::path>& fileListe() const { return fileListe_; }

    bool askYesNo(const std::string& text) override;
    bool confirmGoOn(const std::string& text) override;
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

private:
    void avviso(const std::string& text);
    std::filesystem::path salvaLista(const TMemTable& table, const char* nome, bool accoda);
    void ricorda(const std::filesystem::path& file);

    BatchOptions options_;
    std::ostream& err_;
    std::filesystem::path cartella_;
    std::vector<std::filesystem::path> fileListe_;
    std::set<std::string> beepDetti_;
    int righeConflitti_ = 0;
};

} // namespace ledrix::cli
