// "Esporta" of values corrected in the grid: the window's export goes through the same final
// check as the batch run, and a refusal shows the row and leaves the files as they were.
#include "app/FinestraDiMarzo.h"
#include "app/QtOperator.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "dialogs/TRiepilogoDlg.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::D;
using test::E;
using test::leggiFile;
using test::Pratica;

constexpr const char* kFiles[] = {"RAODO_Clienti.txt", "RAODO_Fatture.txt", "RAODO_Deposito.txt",
                                  "RAODO_Incassi.txt", "RAODO_Ricavi.txt"};

// Invoice 201 (750 plus 2 of stamp duty) of Rossi and its receipt, read by the window with
// the Qt operator; a previous export's files in the folder.
class FinestraControlloFinale : public test::FinestraDiMarzo {
protected:
    FinestraControlloFinale() {
        Pratica p(dir, "p.fdb");
        p.paziente(10, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        p.movimento(10, 1, std::string("201"), D(2024, 3, 4), E(750),
                    {{"IMPORTO_TASSE", E(2)}, {"TIPOPAG", std::string("00")}});
        p.movimento(10, 0, std::string("201"), D(2024, 3, 8), E(752),
                    {{"TIPOPAG", std::string("00")}});
        p.commit();
        apriFinestra({p.nome()}, "SuffissoSalvataggio=RA\n[Associazione Pagamenti]\n00=D00010\n",
                     &qt);
        fs::create_directories(out);
        for (const char* f : kFiles)
            std::ofstream(out / f, std::ios::binary) << "precedente " << f << "\r\n";
    }
    void fileIntatti() const {
        for (const char* f : kFiles)
            EXPECT_EQ(leggiFile(out / f), std::string("precedente ") + f + "\r\n") << f;
    }
    // Types `valore` into the cell of `campo` in the first row of the tab `vista`.
    void correggi(const char* vista, const char* campo, const QString& valore) {
        GridView* v = window->Griglia->view(vista);
        QAbstractItemModel* m = v->tableView()->model();
        ASSERT_TRUE(m->setData(m->index(0, v->columnOf(campo)), valore));
    }
    // Presses "Esporta", closing the summary if one shows; its title, "" when none showed.
    // The summary's text is kept in `riepilogo`.
    QString esporta() {
        QString titolo;
        QTimer chiudi;
        QObject::connect(&chiudi, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<TRiepilogoDlg*>(QApplication::activeModalWidget())) {
                titolo = dlg->windowTitle();
                riepilogo = dlg->Testo->toPlainText().toStdString();
                dlg->accept();
            }
        });
        chiudi.start(10);
        window->ButtonEsporta->click();
        chiudi.stop();
        return titolo;
    }

    QtOperator qt;
    std::string riepilogo;
};

// An amount edited away from its total: refused naming the tab and the row, which the window
// selects; no file changes.
TEST_F(FinestraControlloFinale, ImportoCorrettoFuoriPareggioRifiutatoMostrandoLaRiga) {
    window->ButtonGenera->click();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    window->Griglia->setActiveView(0);
    correggi("Fatture", "Importo", "800");

    EXPECT_EQ(esporta(), "");
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(
        "Esportazione fermata, scheda «Fatture», riga 1: Database «DB1»"))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(
        "il Totale 752,00 non è la somma di Importo 800,00 e Bollo 2,00"))
        << prompts.errors[0].toStdString();
    GridView* fatture = window->Griglia->view("Fatture");
    EXPECT_EQ(window->Griglia->activeView(), fatture);
    EXPECT_EQ(fatture->currentTableRow(), 0);
    fileIntatti();
}

// A receipt whose invoice number was edited to one that no invoice has: asked as the batch
// run asks (No by default); No refuses at that row, Yes exports and the summary says it.
TEST_F(FinestraControlloFinale, IncassoCorrettoSuUnaFatturaCheNonCeChiesto) {
    window->ButtonGenera->click();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    correggi("Incassi", "numero", "9999");

    EXPECT_EQ(esporta(), "");
    ASSERT_EQ(prompts.confirmationsNo.size(), 1);
    EXPECT_TRUE(prompts.confirmationsNo[0].startsWith(
        "1 incasso ha un numero di fattura cambiato dopo la lettura"))
        << prompts.confirmationsNo[0].toStdString();
    EXPECT_TRUE(prompts.confirmationsNo[0].contains("scheda «Incassi», riga 1: Database «DB1»"))
        << prompts.confirmationsNo[0].toStdString();
    EXPECT_TRUE(prompts.confirmationsNo[0].contains("della fattura n. 9999"));
    EXPECT_TRUE(prompts.confirmationsNo[0].endsWith("Continuare comunque?"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Esportazione fermata, scheda «Incassi», riga 1"))
        << prompts.errors[0].toStdString();
    EXPECT_EQ(window->Griglia->activeView(), window->Griglia->view("Incassi"));
    EXPECT_EQ(window->Griglia->view("Incassi")->currentTableRow(), 0);
    fileIntatti();

    // An invoice of the same customer in the export with that number: nothing to ask.
    correggi("Fatture", "numero", "9999");
    EXPECT_EQ(esporta(), "Esportazione Terminata");
    EXPECT_EQ(prompts.confirmationsNo.size(), 1);
    EXPECT_EQ(prompts.errors.size(), 1);
}

TEST_F(FinestraControlloFinale, IncassoCorrettoSuUnaFatturaCheNonCeEsportatoSeSiSceglie) {
    window->ButtonGenera->click();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    correggi("Incassi", "numero", "777");
    prompts.confirmAnswers = {true};
    EXPECT_EQ(esporta(), "Esportazione Terminata");
    ASSERT_EQ(prompts.confirmationsNo.size(), 1);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    EXPECT_NE(leggiFile(out / "RAODO_Incassi.txt").find("0000777"), std::string::npos);
    EXPECT_NE(riepilogo.find("1 incasso esportato con il numero di una fattura che non è "
                             "nell'esportazione: scheda «Incassi», riga 1"),
              std::string::npos)
        << riepilogo;
}

} // namespace
} // namespace ledrix
