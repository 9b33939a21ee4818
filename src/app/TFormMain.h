#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace ledrix {

class TDataModule1;
class TDateTime;
class ReviewGrid;
class ClickableLabel;
class DateField;

// The main window "Esportazione Dati Ledrix": the date range, the export folder, the
// commands and the tabbed review grid of the working tables.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    // `oggi`: the day the date presets count from (normally today).
    TFormMain(TDataModule1& dm, const TDateTime& oggi, QWidget* parent = nullptr);
    explicit TFormMain(TDataModule1& dm, QWidget* parent = nullptr);
    ~TFormMain() override;

    QPushButton* ButtonGenera;       // "Genera"
    QPushButton* ButtonConfigura;    // "Configura"
    QPushButton* ButtonEsporta;      // "Esporta"
    QPushButton* ButtonAutoNum;      // "Auto Num." (hidden)
    QPushButton* ButtonEsportaExcel; // "Esporta Excel" (hidden)
    QPushButton* ButtonVerifica;     // "Verifica esportazione…"
    QLabel* LabelDal;
    QLabel* LabelAl;
    ClickableLabel* LabelCartella;
    QLabel* LabelEsportaIn;
    DateField* DateTimePickerDal;
    DateField* DateTimePickerAl;
    ReviewGrid* Griglia;

    void GeneraClick();
    void ConfiguraClick();
    void EsportaClick();
    void AutoNumClick();
    void EsportaExcelClick();
    void VerificaClick();
    void CartellaClick();

    // True while a command runs (no other command is accepted meanwhile).
    bool busy() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate(const TDateTime& oggi);
    void setFollowUpEnabled(bool on);
    void showExportFolder();
    void placeExportFolder();
    // The range typed in the two date fields; false (after telling the operator what is
    // wrong, the field with the focus) when either is not a date that exists.
    bool readRange(TDateTime& dal, TDateTime& al);
    // Asks whether to stop the command that runs (and close the window after it when
    // `closing`); the command stops at its next progress report.
    void askToStop(bool closing);
    // Shows row `riga` (0-based, table order) of the working table `tabella` selected in its
    // tab.
    void showRow(const std::string& tabella, int riga);
    // Whether every tab is empty.
    bool grigliaVuota() const;
    // Empties every tab (an earlier reading's rows) and disables "Esporta".
    void svuotaGriglia();
    // Runs a command: one at a time, its errors shown as the general handler does. Returns
    // the error's text, empty when it ended normally.
    QString runCommand(const std::function<void()>& command, const QString& progressTitle = {},
                       bool writing = false);

    TDataModule1& dm_;
    bool busy_ = false;
    bool writing_ = false;
    bool stopWanted_ = false;
    bool closeWanted_ = false;
    bool fittedToScreen_ = false;
    QList<QPointer<QWidget>> disabledForCommand_;
};

} // namespace ledrix
