#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace ledrix {

class TConfigurazione;

// "Configurazione": edits copies of the settings; only OK copies them back and saves
// config.ini. A failed save keeps the dialog open.
class TConfigDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConfigDlg(QWidget* parent = nullptr);

    TConfigurazione* Config = nullptr; // not owned; set before showing

    QTabWidget* Pagine;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    // "Generali"
    QLineEdit* EditFolder;
    QToolButton* ButtonSceltaCartella;
    QLineEdit* EditSuffissoSalvataggio;
    QCheckBox* CheckBoxSottocartelle;
    QComboBox* ComboBoxPeriodo;
    // "Impostazioni"
    QLineEdit *EditRAn, *EditMastro, *EditPDCBollo, *EditPDCDare, *EditPDCFatture, *EditPDCDeposito,
        *EditPDCIncassoDeposito, *EditCCoinBollo, *EditCCoinRicTot, *EditFiliale, *EditFilialeEnte,
        *EditFilialePartita, *EditFilialePartitaEnte;
    QLineEdit *EditTipoRecordFattura, *EditTipoMovimentoFattura, *EditTipoMovimentoNC,
        *EditTipoMovimentoIncassi, *EditTipoMovimentoRicavi, *EditTipoMovimentoIncassoDeposito,
        *EditTipoMovimentoRicevutaDeposito, *EditTipoMovimentoRestituzioneDeposito,
        *EditTipoRecordIVA, *EditSiglaIvaPaz, *EditSiglaIvaBollo;
    QCheckBox* CheckRicaviSuFatture;
    // "Associazione Pagamenti/Enti"
    QListWidget* ListBoxAssPagamenti;
    QListWidget* ListBoxAssEnti;
    QToolButton *ButtonAggiungiPagamento, *ButtonModificaPagamento, *ButtonEliminaPagamento;
    QToolButton *ButtonAggiungiEnte, *ButtonModificaEnte, *ButtonEliminaEnte;

    void ConfigInDialogo();
    void DialogoInConfig();

    // The shared handlers of the list buttons: list by the button's tag, action by caption.
    void AggiungiClick(QAbstractButton* sender); // "A"
    void ModificaClick(QAbstractButton* sender); // "M"
    void EliminaClick(QAbstractButton* sender);  // "E"
    void SceltaCartellaClick();                  // "..."

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct TextSetting {
        QLineEdit* edit;
        std::string TConfigurazione::*field;
    };
    QWidget* buildGenerali();
    QWidget* buildImpostazioni();
    QWidget* buildAssociazioni();
    // The selected line of `list`; when none, the error tells the operator to select one
    // before pressing `sender` ("M" or "E").
    int requireSelectedLine(const QListWidget* list, const QAbstractButton* sender) const;
    QListWidget* listOf(QAbstractButton* sender) const;
    void openRecordDialog(QAbstractButton* sender);
    void guarded(void (TConfigDlg::*handler)(QAbstractButton*), QAbstractButton* sender);

    std::vector<TextSetting> texts_;
    // The list without a control travels through the dialog unchanged.
    std::vector<std::string> pagamentoCantorel_;
};

} // namespace ledrix
