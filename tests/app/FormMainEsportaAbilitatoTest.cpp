// "Esporta" exports only a complete reading, and asks at every export of days already
// exported: the real window over a practice of March 2024.
#include "app/FinestraDiMarzo.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::D;
using test::E;
using test::leggiFile;
using test::Pratica;
using test::ScriptedOperator;
using Kind = ScriptedOperator::Kind;

class EsportaAbilitato : public test::FinestraDiMarzo {
protected:
    // Rossi's invoice and receipt; `senzaNumero` adds a receipt without an invoice number.
    void apri(bool senzaNumero = false) {
        Pratica p(dir, "p.fdb");
        p.paziente(10, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        p.movimento(10, 1, std::string("1"), D(2024, 3, 4), E(100));
        p.movimento(10, 0, std::string("1"), D(2024, 3, 5), E(100));
        if (senzaNumero)
            p.movimento(10, 0, std::monostate{}, D(2024, 3, 6), E(30));
        p.commit();
        apriFinestra({p.nome()});
    }
    int righe(const char* vista) const {
        return window->Griglia->view(vista)->tableView()->model()->rowCount();
    }
    int domandeGiaEsportato() const { return run->op.count(Kind::AlreadyExported); }
    int terminate() const {
        int n = 0;
        for (const auto* c : run->op.callsOf(Kind::Message))
            n += c->text == "Esportazione Terminata" ? 1 : 0;
        return n;
    }
};

// A second "Esporta" while the window stays open asks; "No" writes nothing, "Sì" writes the
// files again.
TEST_F(EsportaAbilitato, OgniEsportaDiGiorniGiaEsportatiChiede) {
    apri();
    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    ASSERT_EQ(terminate(), 1) << prompts.errors.join("; ").toStdString();
    EXPECT_EQ(domandeGiaEsportato(), 0);
    const std::string fatture = leggiFile(out / "RAODO_Fatture.txt");
    fs::remove(out / "RAODO_Fatture.txt");

    run->op.queueAlreadyExported(false);
    window->ButtonEsporta->click();
    ASSERT_EQ(domandeGiaEsportato(), 1);
    EXPECT_NE(run->op.callsOf(Kind::AlreadyExported)[0]->text.find("è già stato esportato"),
              std::string::npos)
        << run->op.callsOf(Kind::AlreadyExported)[0]->text;
    EXPECT_FALSE(fs::exists(out / "RAODO_Fatture.txt"));
    EXPECT_EQ(terminate(), 1);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();

    run->op.queueAlreadyExported(true);
    window->ButtonEsporta->click();
    EXPECT_EQ(domandeGiaEsportato(), 2);
    EXPECT_EQ(terminate(), 2);
    EXPECT_EQ(leggiFile(out / "RAODO_Fatture.txt"), fatture);
}

// "No" to the days already exported at "Genera": the earlier reading goes, and "Esporta"
// with it.
TEST_F(EsportaAbilitato, GeneraRifiutataNonLasciaEsportabileLaLetturaPrecedente) {
    apri();
    window->ButtonGenera->click();
    window->ButtonEsporta->click();
    ASSERT_EQ(terminate(), 1) << prompts.errors.join("; ").toStdString();
    run->op.queueAlreadyExported(false);
    window->ButtonGenera->click();
    EXPECT_EQ(domandeGiaEsportato(), 1);
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());
    EXPECT_EQ(righe("Fatture"), 0);
    EXPECT_EQ(righe("Incassi"), 0);
}

// "No" to the receipts without an invoice number leaves the only database out: nothing to
// export, "Esporta" off, and the operator told why.
TEST_F(EsportaAbilitato, DatabaseLasciatoFuoriNonSiEsporta) {
    apri(true);
    window->ButtonGenera->click();
    ASSERT_TRUE(window->ButtonEsporta->isEnabled());
    run->op.queueYesNo(false);
    window->ButtonGenera->click();
    EXPECT_EQ(run->op.count(Kind::YesNo), 2);
    EXPECT_EQ(righe("Fatture"), 0);
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());
    ASSERT_EQ(prompts.warnings.size(), 1);
    EXPECT_TRUE(prompts.warnings[0].startsWith(
        "Nessun movimento letto: il database è stato lasciato fuori"))
        << prompts.warnings[0].toStdString();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
}

// The due date of a receipt's open item shows in "Incassi" as a date.
TEST_F(EsportaAbilitato, DataPartitaMostrataComeData) {
    Pratica p(dir, "p.fdb");
    p.paziente(10, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
    p.movimento(10, 1, std::string("1"), D(2024, 3, 4), E(100));
    p.movimento(10, 0, std::string("1"), D(2024, 3, 5), E(100), {{"DATASCAD", D(2024, 4, 30)}});
    p.movimento(10, 0, std::string("1"), D(2024, 3, 6), E(0));
    p.commit();
    apriFinestra({p.nome()});
    window->ButtonGenera->click();
    GridView* incassi = window->Griglia->view("Incassi");
    QAbstractItemModel* m = incassi->tableView()->model();
    ASSERT_EQ(m->rowCount(), 2);
    const int colonna = incassi->columnOf("datapartita");
    ASSERT_GE(colonna, 0);
    EXPECT_EQ(m->index(0, colonna).data().toString(), "30/04/2024");
    EXPECT_EQ(m->index(1, colonna).data().toString(), "");
}

// The operator behind the window's commands, running `probe` at every progress report.
class Sonda : public ScriptedOperator {
public:
    std::function<void()> probe;
    void progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) override {
        ScriptedOperator::progress(dbIndex, dbCount, dbName, rowsDone);
        if (probe)
            probe();
    }
};

// The reading stopped from its progress box before a movement was read: the message says the
// tabs are empty, not that they hold what was read; "Esporta" stays off.
TEST_F(EsportaAbilitato, LetturaInterrottaPrimaDiUnMovimentoDiceCheLeSchedeSonoVuote) {
    apri();
    Sonda sonda;
    run->dm->setOperatore(sonda);
    sonda.probe = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) {
                sonda.probe = nullptr;
                box->reject();
            }
    };
    prompts.confirmAnswers = {true};
    window->ButtonGenera->click();
    run->dm->setOperatore(run->op);
    ASSERT_EQ(prompts.confirmations.size(), 1);
    EXPECT_EQ(prompts.confirmations[0], "La lettura dei movimenti è in corso. Interromperla?");
    EXPECT_EQ(righe("Fatture"), 0);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0], "Lettura interrotta dall'operatore prima che un movimento fosse "
                                 "letto: le schede sono vuote. Premere «Genera» per leggere i "
                                 "movimenti.");
    EXPECT_FALSE(window->ButtonEsporta->isEnabled());
}

} // namespace
} // namespace ledrix
