// The window over practice data that an export would lose, post without an account or post
// to the wrong customer: the real window and its Qt operator, the questions answered as the
// operator would.
#include "app/FinestraDiMarzo.h"
#include "app/QtOperator.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "dialogs/TRiepilogoDlg.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "widgets/DateField.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::D;
using test::E;
using test::leggiFile;
using test::Pratica;

// Practice databases of March 2024 whose patients are complete (no list dialog opens), the
// window over them with the Qt operator, and the range of March.
class FinestraDati : public test::FinestraDiMarzo {
protected:
    // `movimenti` adds each database's case; one practice per function. `altre` are further
    // [File] paths.
    void apri(const std::vector<std::function<void(Pratica&)>>& pratiche,
              const std::vector<std::string>& altre = {}) {
        std::vector<std::string> nomi;
        for (std::size_t i = 0; i < pratiche.size(); ++i) {
            Pratica p(dir, "p" + std::to_string(i) + ".fdb");
            pratiche[i](p);
            p.commit();
            nomi.push_back(p.nome());
        }
        nomi.insert(nomi.end(), altre.begin(), altre.end());
        apriFinestra(nomi, "SuffissoSalvataggio=RA\n[Associazione Pagamenti]\n00=D00010\n", &qt);
    }
    int righe(const char* vista) const {
        return window->Griglia->view(vista)->tableView()->model()->rowCount();
    }

    QtOperator qt;
};

void rossi(Pratica& p) {
    p.paziente(10, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
    p.movimento(10, 1, std::string("1"), D(2024, 3, 4), E(100), {{"TIPOPAG", std::string("00")}});
}

// An invoice of a patient without master record: "Genera" asks, No stops it and says what to
// do, Yes fills the tabs without that invoice.
TEST_F(FinestraDati, MovimentoSenzaAnagraficaChiestoConNoPredefinito) {
    apri({[](Pratica& p) {
        rossi(p);
        p.movimento(99, 1, std::string("5"), D(2024, 3, 5), E(70),
                    {{"COGNOME", std::string("Gialli")}, {"NOME", std::string("Carla")}});
    }});
    window->ButtonGenera->click();
    ASSERT_EQ(prompts.confirmationsNo.size(), 1);
    EXPECT_TRUE(prompts.confirmationsNo[0].contains(
        "fattura n. 5 del 05/03/2024 (paziente 99, cartella 1, Gialli Carla)"))
        << prompts.confirmationsNo[0].toStdString();
    EXPECT_TRUE(prompts.confirmationsNo[0].endsWith("Continuare senza questo movimento?"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Estrazione interrotta: Database «DB1»"))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains("Creare nel programma della pratica l'anagrafica"));
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());

    prompts.confirmAnswers.push_back(true);
    window->ButtonGenera->click();
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(window->ButtonEsporta->isEnabled());
    EXPECT_EQ(righe("Fatture"), 1);
}

// A receipt and a deposit of a payment type without account, and a receipt of an invoice that
// exists nowhere: two questions; answered Yes, "Esporta" writes them as they are.
TEST_F(FinestraDati, TipoPagamentoSenzaContoEIncassoSenzaFattura) {
    apri({[](Pratica& p) {
        rossi(p);
        p.movimento(10, 0, std::string("1"), D(2024, 3, 6), E(100),
                    {{"TIPOPAG", std::string("99")}});
        p.movimento(10, 12, std::string("3"), D(2024, 3, 7), E(40),
                    {{"TIPOPAG", std::string("99")}});
        p.movimento(10, 0, std::string("77"), D(2024, 3, 8), E(20),
                    {{"TIPOPAG", std::string("00")}});
    }});
    // The first question (the receipt of invoice 77) is answered Yes, the second one No.
    prompts.confirmAnswers.push_back(true);
    window->ButtonGenera->click();
    ASSERT_EQ(prompts.confirmationsNo.size(), 2);
    EXPECT_TRUE(prompts.confirmationsNo[0].contains("della fattura n. 77"));
    EXPECT_TRUE(prompts.confirmationsNo[1].contains(
        "il tipo di pagamento «99» non ha un conto in [Associazione Pagamenti]: incasso del "
        "06/03/2024 della fattura n. 1 (paziente 10, cartella 1, Rossi Mario); deposito n. 3 del "
        "07/03/2024 (paziente 10, cartella 1, Rossi Mario)"))
        << prompts.confirmationsNo[1].toStdString();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("Associare ogni tipo al suo conto in \"Configura\""));
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());

    prompts.confirmAnswers = {true, true};
    window->ButtonGenera->click();
    ASSERT_TRUE(window->ButtonEsporta->isEnabled()) << prompts.errors.join("; ").toStdString();
    EXPECT_EQ(righe("Incassi"), 2);
    // "Esportazione Terminata" is closed as soon as it shows, after the progress dialog.
    QString terminata;
    QTimer chiudi;
    QObject::connect(&chiudi, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<TRiepilogoDlg*>(QApplication::activeModalWidget())) {
            terminata = dlg->windowTitle();
            dlg->accept();
        }
    });
    chiudi.start(10);
    window->ButtonEsporta->click();
    chiudi.stop();
    EXPECT_EQ(terminata, "Esportazione Terminata");
    EXPECT_EQ(prompts.errors.size(), 1);
    // Line 2 of the first receipt: no account, as the operator accepted.
    const std::string incassi = leggiFile(out / "RAODO_Incassi.txt");
    ASSERT_GT(incassi.size(), 200u);
    EXPECT_EQ(incassi.substr(incassi.find("\r\n") + 2 + 13, 10), std::string(10, ' '));
}

// Patient 1 of two practices is two people: "Genera" stops naming both.
TEST_F(FinestraDati, DuePraticheStessoCodicePersoneDiverse) {
    apri({rossi, [](Pratica& p) {
              p.paziente(10, "Gialli", "Carla", std::string("GLLCRL75E50F205Y"));
              p.movimento(10, 1, std::string("1"), D(2024, 3, 6), E(200));
          }});
    window->ButtonGenera->click();
    EXPECT_TRUE(prompts.confirmations.isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(
        "Il codice cliente RA00000010 indicherebbe due persone diverse: Rossi Mario (codice "
        "fiscale RSSMRA80A01H501U) del Database «DB1»"))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains("Gialli Carla (codice fiscale GLLCRL75E50F205Y) del "
                                           "Database «DB2»"));
    EXPECT_TRUE(prompts.errors[0].endsWith("e una propria cartella di esportazione."));
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());
    EXPECT_FALSE(fs::exists(out));
}

// The same practice listed twice in [File] (another spelling of its path) would be exported
// twice: "Genera" refuses it before reading anything.
TEST_F(FinestraDati, StessoDatabaseDueVolteRifiutatoAGenera) {
    apri({rossi}, {(dir.path() / "." / "p0.fdb").string()});
    window->ButtonGenera->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(
        QString::fromStdString("le righe \"DB1\" (" + test::fixtureDbName(dir.file("p0.fdb")) +
                               ") e \"DB2\" (" + (dir.path() / "." / "p0.fdb").string() +
                               ") di [File] indicano lo stesso database, che sarebbe esportato "
                               "due volte. Togliere una delle due righe da config.ini.")))
        << prompts.errors[0].toStdString();
    EXPECT_EQ(righe("Fatture"), 0);
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
} // namespace ledrix
