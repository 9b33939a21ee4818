#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QPrinter;
class QTextDocument;
class QTextDocument;
class QPushButton;

namespace ledrix {

// A report the operator reads and may print, about an export folder: the summary shown at
// the end of "Esporta" ("Esportazione Terminata"), the check of "Verifica esportazione…".
// "Apri cartella" opens the folder in the system's file manager, "Stampa" prints the text to
// a printer or a PDF file, "OK" closes it.
class TRiepilogoDlg : public QDialog {
    Q_OBJECT
public:
    TRiepilogoDlg(const QString& title, const QString& text, const QString& folder,
                  QWidget* parent = nullptr);

    QPlainTextEdit* Testo;
    QPushButton* ButtonApriCartella;
    QPushButton* ButtonStampa;
    QPushButton* OKBtn;

    void ApriCartellaClick();
    // The print dialog, then the text on the printer chosen.
    void StampaClick();
    // The text on `printer`, in a fixed-width font so that its columns stay aligned.
    void stampaSu(QPrinter& printer) const;
    // The document that stampaSu prints on `printer`, laid out on its page.
    std::unique_ptr<QTextDocument> documentoDiStampa(QPrinter& printer) const;

    // Opens a folder in the file manager; false when it could not. Tests replace it.
    static std::function<bool(const QString& folder)>& apriCartella();

private:
    QString folder_;
};

} // namespace ledrix
