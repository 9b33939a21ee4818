// The accountant's side in the window: the summary at the end of "Esporta", printing it, the
// question before extracting days already exported, and "Verifica esportazione…".
#include "app/FinestraDiMarzo.h"
#include "app/QtOperator.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "dialogs/TRiepilogoDlg.h"
#include "journal/Giornale.h"
#include "journal/Riepilogo.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "widgets/DateField.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::D;
using test::E;
using test::Pratica;
using test::PromptScript;
using test::ScriptedOperator;
using test::TempDir;

// Runs `answer` on the modal widget of type T that the next modal loop shows.
template <class T> void answerModal(std::function<void(T&)> answer, bool* shown) {
    // The zero timer runs inside the modal loop of the call that follows; shown stays false if no
    // T is the active modal widget.
    QTimer::singleShot(0, [answer, shown] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *shown = true;
            answer(*w);
        }
    });
}

// Importing the same days twice posts them twice: Enter and Esc answer "No".
TEST(GiaEsportatoQuestion, TheBoxDefaultsToNo) {
    QtOperator op;
    // Each case gives its name for the trace, how to answer the box and the result expected.
    const struct {
        const char* caso;
        std::function<void(QMessageBox&)> risposta;
        bool atteso;
    } casi[] = {
        {"Enter", [](QMessageBox& b) { b.defaultButton()->click(); }, false},
        {"Esc", [](QMessageBox& b) { b.escapeButton()->click(); }, false},
        {"Sì",
         [](QMessageBox& b) {
             // Matches the raw text, "&" included.
             for (QAbstractButton* x : b.buttons())
                 if (x->text() == "&Sì")
                     x->click();
         },
         true},
    };
    for (const auto& c : casi) {
        // Names the case in any failure message.
        SCOPED_TRACE(c.caso);
        bool shown = false;
        QString testo, predefinito;
        answerModal<QMessageBox>(
            [&](QMessageBox& b) {
                testo = b.text();
                predefinito = b.defaultButton()->text();
                c.risposta(b);
            },
            &shown);
        EXPECT_EQ(op.confirmAlreadyExported("Il periodo … Esportare comunque?"), c.atteso);
        EXPECT_TRUE(shown);
        EXPECT_EQ(testo, "Il periodo … Esportare comunque?");
        // The default is No in every case, so Enter gives false, like Esc.
        EXPECT_EQ(predefinito, "&No");
    }
}

TEST(RiepilogoDlg, ShowsTheTextAndOpensTheFolder) {
    PromptScript prompts;
    TempDir dir;
    std::vector<QString> aperte;
    // apriCartella returns a replaceable opener by reference; the test records each folder,
    // succeeds only on the first call, then restores the original.
    auto& apri = TRiepilogoDlg::apriCartella();
    const auto originale = apri;
    apri = [&](const QString& f) {
        aperte.push_back(f);
        return aperte.size() == 1;
    };
    const QString cartella = QString::fromStdString(dir.path().string());
    TRiepilogoDlg dlg("Esportazione Terminata", "RIEPILOGO\nriga due", cartella);
    EXPECT_EQ(dlg.windowTitle(), "Esportazione Terminata");
    EXPECT_EQ(dlg.Testo->toPlainText(), "RIEPILOGO\nriga due");
    EXPECT_TRUE(dlg.Testo->isReadOnly());
    EXPECT_EQ(dlg.ButtonApriCartella->text(), "Apri cartella");
    EXPECT_EQ(dlg.ButtonStampa->text(), "Stampa");
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    dlg.ButtonApriCartella->click();
    EXPECT_EQ(aperte, std::vector<QString>{cartella});
    EXPECT_TRUE(prompts.errors.isEmpty());
    // A folder the system would not open is said, not left silent.
    dlg.ButtonApriCartella->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    // The second call fails, so an error names the folder.
    EXPECT_TRUE(prompts.errors[0].startsWith("Impossibile aprire la cartella " + cartella));
    apri = originale;

    // A folder that does not exist leaves "Apri cartella" disabled.
    TRiepilogoDlg senza("Esportazione Terminata", "x", cartella + "/manca");
    EXPECT_FALSE(senza.ButtonApriCartella->isEnabled());
    // It fits the smallest screen the practices use.
    const QSize schermo = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(dlg.width(), schermo.width());
    EXPECT_LE(dlg.height(), schermo.height());
}

// The widest line of a summary (the header of its table) prints whole on an A4 page: no
// line of the text wraps, "Imponibile IVA" included.
TEST(RiepilogoDlg, PrintedLinesNeverWrap) {
    // The table header and a row with the widest amounts: the longest lines a summary has.
    const QString intestazione = "  File                   Righe  Documenti               Dare"
                                 "              Avere     Imponibile IVA";
    const QString riga = "  RAODO_Deposito.txt        12          6       1.234.567,89"
                         "       1.234.567,89       1.234.567,89";
    TRiepilogoDlg dlg("Esportazione Terminata",
                      "RIEPILOGO ESPORTAZIONE LEDRIX\n" + intestazione + "\n" + riga, "");
    TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir.path() / "r.pdf").string()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Builds the document that printing would use, laid out for this printer.
    const std::unique_ptr<QTextDocument> doc = dlg.documentoDiStampa(printer);
    // Laid out on the printer's page, as it prints.
    EXPECT_EQ(doc->pageSize(), printer.pageRect(QPrinter::DevicePixel).size());
    // Asking for the page count forces the layout, so lineCount reports real lines.
    doc->documentLayout()->pageCount();
    int righe = 0;
    // Every block must lay out on a single line; the count pins how many blocks the print document
    // holds.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++righe)
        EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    EXPECT_EQ(righe, 5);

    // Printed at 8 points inside margins of 2 cm (what a document without a page of its own
    // gets), the header would wrap.
    QTextDocument otto;
    otto.documentLayout()->setPaintDevice(&printer);
    otto.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    // A 2 cm margin in device pixels is 2 / 2.54 inches × dots per inch; at 600 dpi it is about
    // 472.
    otto.setDocumentMargin(2 / 2.54 * printer.resolution());
    QFont carattere = doc->defaultFont();
    carattere.setPointSizeF(8);
    otto.setDefaultFont(carattere);
    otto.setPlainText(intestazione);
    otto.documentLayout()->pageCount();
    // The control case: without the dialog's own page setup the same header wraps.
    EXPECT_GT(otto.begin().layout()->lineCount(), 1);
}

// "Stampa" asks where to print; the text goes to the printer chosen, here a PDF file.
TEST(RiepilogoDlg, PrintsToAPrinterOrAPdf) {
    TempDir dir;
    TRiepilogoDlg dlg("Esportazione Terminata", "RIEPILOGO ESPORTAZIONE LEDRIX\nRiga due", "");
    bool shown = false;
    // The print dialog is refused; this part only checks that "Stampa" opens it.
    answerModal<QPrintDialog>([](QPrintDialog& d) { d.reject(); }, &shown);
    dlg.ButtonStampa->click();
    EXPECT_TRUE(shown);

    const fs::path pdf = dir.path() / "riepilogo.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    // stampaSu prints straight to the printer given, with no dialog.
    dlg.stampaSu(printer);
    const std::string bytes = test::leggiFile(pdf);
    // The output starts with the PDF signature, and its size shows that content was written.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_GT(bytes.size(), 1000u);
}

TEST(RiepilogoDlg, TheWindowsOperatorShowsTheReportOrJustItsTitle) {
    QtOperator op;
    bool shown = false;
    QString titolo, testo;
    answerModal<TRiepilogoDlg>(
        [&](TRiepilogoDlg& d) {
            titolo = d.windowTitle();
            testo = d.Testo->toPlainText();
            d.OKBtn->click();
        },
        &shown);
    // With text, showReport opens the summary dialog; with empty text, below, a message box shows
    // just the title.
    op.showReport("Esportazione Terminata", "RIEPILOGO", "/tmp");
    EXPECT_TRUE(shown);
    EXPECT_EQ(titolo, "Esportazione Terminata");
    EXPECT_EQ(testo, "RIEPILOGO");

    shown = false;
    answerModal<QMessageBox>(
        [&](QMessageBox& b) {
            testo = b.text();
            b.accept();
        },
        &shown);
    op.showReport("Esportazione Terminata", "", "/tmp");
    EXPECT_TRUE(shown);
    EXPECT_EQ(testo, "Esportazione Terminata");
}

// One practice database with an invoice in March 2024, and the window over it.
class FinestraRiepilogo : public test::FinestraDiMarzo {
protected:
    // Patient 10 with one movement of 100 dated 5 March 2024; the window opens over this database.
    FinestraRiepilogo() : pratica(dir, "a.fdb") {
        pratica.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        pratica.movimento(10, 1, "123", D(2024, 3, 5), E(100));
        pratica.commit();
        apriFinestra({pratica.nome()});
    }
    // Counts rows in the grid's "Fatture" view.
    int fatture() const {
        return window->Griglia->view("Fatture")->tableView()->model()->rowCount();
    }

    Pratica pratica;
};

TEST_F(FinestraRiepilogo, EsportaEndsWithTheSummaryOfTheFolder) {
    // Genera reads the database; Esporta writes the folder and ends with a report to the scripted
    // operator.
    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    ASSERT_EQ(run->op.reports.size(), 1u);
    const auto& r = run->op.reports[0];
    EXPECT_EQ(r.title, "Esportazione Terminata");
    EXPECT_EQ(r.folder, run->dm->configurazione->CartellaEsportazione());
    // The summary file of the folder, line for line (CR LF there).
    std::string file = Win1252ToUtf8(
        test::leggiFile(pathFromUtf8(r.folder) /
                        (run->dm->configurazione->SuffissoSalvataggio() + kFileRiepilogo)));
    // The file is in Windows-1252 with CR LF; after conversion and dropping CR it must equal the
    // report text.
    std::erase(file, '\r');
    EXPECT_EQ(r.text, file);
    EXPECT_EQ(r.text.rfind("RIEPILOGO ESPORTAZIONE LEDRIX\n", 0), 0u);
    EXPECT_NE(r.text.find("Periodo: dal 01/03/2024 al 31/03/2024"), std::string::npos) << r.text;
    EXPECT_TRUE(fs::exists(out / "RARiepilogo.txt"));
}

// "No" to the question reads nothing, and the earlier reading goes with "Esporta": it
// cannot be exported in place of the one declined.
TEST_F(FinestraRiepilogo, GeneraOfDaysAlreadyExportedAsksAndNoReadsNothing) {
    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    ASSERT_EQ(fatture(), 1);
    // A new movement after the export, so the next Genera covers days already exported.
    pratica.movimento(10, 1, "124", D(2024, 3, 6), E(50));
    pratica.commit();
    // No new progress call after the refusal shows that no database was read.
    const auto letture = run->op.progressCalls.size();
    // Queues "No" for the already-exported question.
    run->op.queueAlreadyExported(false);
    window->ButtonGenera->click();
    const auto domande = run->op.callsOf(ScriptedOperator::Kind::AlreadyExported);
    ASSERT_EQ(domande.size(), 1u);
    EXPECT_EQ(domande[0]->text.rfind("Il periodo dal 01/03/2024 al 31/03/2024 del database «DB1» "
                                     "è già stato esportato il ",
                                     0),
              0u)
        << domande[0]->text;
    EXPECT_EQ(run->op.progressCalls.size(), letture) << "a database was read";
    // Declining also drops the earlier reading, leaving the grid empty and Esporta disabled.
    EXPECT_EQ(fatture(), 0);
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());
    EXPECT_TRUE(prompts.errors.isEmpty());

    window->ButtonGenera->click(); // "Sì" this time
    // Two rows show that both movements were read.
    EXPECT_EQ(fatture(), 2);
    EXPECT_TRUE(window->ButtonEsporta->isEnabled());
}

TEST_F(FinestraRiepilogo, VerificaEsportazioneChecksTheFolderPicked) {
    EXPECT_EQ(window->ButtonVerifica->text(), "Verifica esportazione…");
    EXPECT_TRUE(window->ButtonVerifica->isVisible());
    EXPECT_TRUE(window->ButtonVerifica->isEnabled());
    // Right-aligned with "Configura", above the grid.
    EXPECT_EQ(window->ButtonVerifica->geometry().right(),
              window->ButtonConfigura->geometry().right());
    EXPECT_LT(window->ButtonVerifica->geometry().bottom(), window->Griglia->geometry().top());

    // No folder is queued, so the picker returns an empty name, taken as cancelled, and no report
    // is made.
    window->ButtonVerifica->click(); // picker cancelled
    EXPECT_TRUE(run->op.reports.empty());

    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    run->op.reports.clear();
    prompts.folders.push_back(QString::fromStdString(out.string()));
    window->ButtonVerifica->click();
    // Two pickers were opened; the second started at the configured export folder.
    ASSERT_EQ(prompts.folderStarts.size(), 2);
    EXPECT_EQ(prompts.folderStarts[1].toStdString(),
              run->dm->configurazione->CartellaEsportazione());
    ASSERT_EQ(run->op.reports.size(), 1u);
    EXPECT_EQ(run->op.reports[0].title, "Verifica esportazione");
    // The fresh export has 5 files, and the check finds no error.
    EXPECT_NE(run->op.reports[0].text.find("nessun errore in 5 file."), std::string::npos)
        << run->op.reports[0].text;

    // Appending one byte to an exported file must make the check report it as modified.
    std::ofstream(out / "RAODO_Clienti.txt", std::ios::binary | std::ios::app) << "x";
    prompts.folders.push_back(QString::fromStdString(out.string()));
    window->ButtonVerifica->click();
    ASSERT_EQ(run->op.reports.size(), 2u);
    EXPECT_NE(run->op.reports[1].text.find("RAODO_Clienti.txt: modificato dopo l'esportazione"),
              std::string::npos)
        << run->op.reports[1].text;
    EXPECT_TRUE(prompts.errors.isEmpty());
}

} // namespace
} // namespace ledrix
