#include "app/GridView.h"
#include "app/MemTableModel.h"
#include "app/QtTestEnvironment.h"
#include "app/ReviewGrid.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "support/PraticaScenario.h"

#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::D;
using test::E;
using test::Estrazione;
using test::Pratica;
using test::PromptScript;
using test::ScriptedOperator;
using test::TempDir;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One practice database with two invoices and a deposit in March 2024, and the window over
// it with the range of March.
class FormMainRun : public ::testing::Test {
protected:
    FormMainRun() : pratica(dir, "a.fdb") {
        pratica.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        pratica.paziente(20, "Verdi", "Luca", "VRDLCU70C10L219K");
        pratica.movimento(10, 1, "123", D(2024, 3, 5), E(100));
        pratica.movimento(20, 1, "124", D(2024, 3, 3), E(80));
        pratica.commit();
        out = dir.path() / "out";
        run = std::make_unique<Estrazione>(dir, std::vector<std::string>{pratica.nome()},
                                           "[Generale]\nCartellaSalvataggio=" + out.string() +
                                               "\nCreaSottocartelle=0\n");
        window = std::make_unique<TFormMain>(*run->dm, D(2024, 3, 31));
        window->DateTimePickerDal->setDate(QDate(2024, 3, 1));
        window->DateTimePickerAl->setDate(QDate(2024, 3, 31));
        window->show();
    }
    ~FormMainRun() override {
        window.reset();
        run.reset();
    }
    GridView* fatture() const { return window->cxGrid1->view("Fatture"); }

    PromptScript prompts;
    TempDir dir;
    Pratica pratica;
    fs::path out;
    std::unique_ptr<Estrazione> run;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainRun, GeneraFillsTheTabsAndEnablesTheFollowUpCommands) {
    window->Button1->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    EXPECT_TRUE(window->Button3->isEnabled());
    EXPECT_TRUE(window->Button4->isEnabled());
    EXPECT_TRUE(window->Button5->isEnabled());
    EXPECT_EQ(window->cxGrid1->view("Anagrafica")->tableView()->model()->rowCount(), 2);
    QAbstractItemModel* m = fatture()->tableView()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, fatture()->columnOf("data")).data().toString(), "03/03/2024");
    EXPECT_EQ(fatture()->footerText(fatture()->columnOf("Importo")), "180,00");
    // The progress of the extraction went through the operator of the window's command.
    EXPECT_FALSE(run->op.progressCalls.empty());
    EXPECT_EQ(&run->dm->operatore(), &run->op);
    EXPECT_FALSE(window->busy());
}

TEST_F(FormMainRun, UnreachableDatabaseDisablesTheCommandsAndSaysWhy) {
    window->Button1->click();
    ASSERT_TRUE(window->Button3->isEnabled());
    fs::remove(pratica.nome());
    window->Button1->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_FALSE(prompts.errors.first().isEmpty());
    EXPECT_FALSE(window->Button3->isEnabled());
    EXPECT_FALSE(window->Button4->isEnabled());
    EXPECT_FALSE(window->Button5->isEnabled());
    EXPECT_TRUE(window->Button1->isEnabled()); // the window stays usable
}

TEST_F(FormMainRun, HeaderClicksOrderTheTableAndTheExport) {
    window->Button1->click();
    GridView* v = fatture();
    const int numero = v->columnOf("numero");
    TMemTable& t = run->dm->dxMemDataFatture;
    const auto numeri = [&] {
        std::vector<std::int64_t> n;
        for (int r = 0; r < t.RecordCount(); ++r)
            n.push_back(std::get<std::int64_t>(t.valueAt(r, t.fieldIndex("numero"))));
        return n;
    };
    v->cxColHeaderClick(numero);
    EXPECT_EQ(numeri(), (std::vector<std::int64_t>{123, 124}));
    v->cxColHeaderClick(numero);
    EXPECT_EQ(numeri(), (std::vector<std::int64_t>{124, 123}));
    v->cxColHeaderClick(v->columnOf("data"));
    EXPECT_EQ(numeri(), (std::vector<std::int64_t>{123, 124})); // 5 March first: descending
    EXPECT_EQ(v->tableView()->model()->index(0, numero).data().toString(), "123");
}

TEST_F(FormMainRun, ACellEditReachesTheExportFiles) {
    window->Button1->click();
    GridView* anagr = window->cxGrid1->view("Anagrafica");
    QAbstractItemModel* m = anagr->tableView()->model();
    const int cognome = anagr->columnOf("Cognome");
    int rossi = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, cognome).data().toString() == "Rossi")
            rossi = r;
    ASSERT_GE(rossi, 0);
    ASSERT_TRUE(m->setData(m->index(rossi, cognome), "Rossini"));

    window->Button3->click();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
    const auto messages = run->op.callsOf(ScriptedOperator::Kind::Message);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()->text, "Esportazione Terminata");
    const std::string clienti = slurp(out / "RAODO_Clienti.txt");
    EXPECT_NE(clienti.find("Rossini"), std::string::npos) << clienti;

    // A second export writes the same files again.
    fs::remove(out / "RAODO_Clienti.txt");
    window->Button3->click();
    EXPECT_EQ(slurp(out / "RAODO_Clienti.txt"), clienti);
}

TEST_F(FormMainRun, EsportaErrorGoesToTheErrorBoxWithoutTheEndMessage) {
    window->Button1->click();
    // A file where the export folder should be: the folder cannot be created.
    fs::create_directories(out.parent_path());
    std::ofstream(out) << "x";
    window->Button3->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    for (const auto* c : run->op.callsOf(ScriptedOperator::Kind::Message))
        EXPECT_NE(c->text, "Esportazione Terminata");
    EXPECT_TRUE(window->Button3->isEnabled());
}

} // namespace
} // namespace ledrix
