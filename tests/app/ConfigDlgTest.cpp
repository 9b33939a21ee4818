/*
 * Drives the configuration dialog against a real ini file. Each test writes a small CRLF ini in
 * its own temporary folder, loads it into a TConfigurazione, and binds a new TConfigDlg to it
 * through its Config pointer. Questions, errors and folder picks go through the PromptScript
 * member, which supplies scripted answers and records what was shown. Record dialogs run their own
 * modal loop, so answerRecordDialog queues a callback before the click that opens one. The tests
 * then read the settings object and the file bytes to see what accept, reject and a failed save
 * leave behind.
 */
#include "app/QtTestEnvironment.h"
#include "config/TConfigurazione.h"
#include "dialogs/TConfigDlg.h"
#include "dialogs/TRecordDlg.h"
#include "support/LeggiFile.h"
#include "widgets/TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::leggiFile;
using test::PromptScript;

// Runs `answer` on the record dialog that the next modal loop shows.
void answerRecordDialog(std::function<void(TRecordDlg&)> answer, bool* shown) {
    // A zero-delay timer fires once the next event loop runs, and that loop is the one the record
    // dialog starts, so activeModalWidget is that dialog by then.
    QTimer::singleShot(0, [answer, shown] {
        auto* dlg = qobject_cast<TRecordDlg*>(QApplication::activeModalWidget());
        // When no record dialog is modal, shown stays false and the caller's ASSERT reports that
        // the dialog never appeared.
        if (!dlg)
            return;
        *shown = true;
        answer(*dlg);
    });
}

class ConfigDlgTest : public ::testing::Test {
protected:
    ConfigDlgTest() {
        // Joining the random seed and the test name keeps the folders of different tests and runs
        // apart; anything left by an earlier run is removed first.
        dir = fs::temp_directory_path() /
              ("ledrix-configdlg-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ini = dir / "config.ini";
        // Binary mode keeps the CRLF line ends exactly as written on every platform, and later
        // checks search the saved file for CRLF.
        std::ofstream(ini, std::ios::binary)
            << "[Ledrix]\r\nMastro=11290\r\nFiliale=07\r\n[Generale]\r\nPeriodoSalvataggio=2\r\n"
               "CreaSottocartelle=0\r\nCartellaSalvataggio=/tmp/esporta\r\n"
               "[Associazione Pagamenti]\r\nBA=D00001\r\nCA=D00002\r\n"
               "[Associazione Enti]\r\n01234567890=00000077\r\n"
               "[Pagamenti Cantorel]\r\nD00001=Bancomat\r\n";
        config = std::make_unique<TConfigurazione>(ini);
        dlg = std::make_unique<TConfigDlg>();
        dlg->Config = config.get();
    }
    ~ConfigDlgTest() override {
        // The dialog is destroyed first, while the settings it points to still exist, and the
        // folder after it.
        dlg.reset();
        fs::remove_all(dir);
    }
    QStringList items(QListWidget* l) const {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }

    PromptScript prompts;
    fs::path dir, ini;
    std::unique_ptr<TConfigurazione> config;
    std::unique_ptr<TConfigDlg> dlg;
};

TEST_F(ConfigDlgTest, PagesAndControlsShowTheSettings) {
    dlg->show();
    EXPECT_EQ(dlg->windowTitle(), "Configurazione");
    ASSERT_EQ(dlg->Pagine->count(), 3);
    EXPECT_EQ(dlg->Pagine->tabText(0), "Generali");
    EXPECT_EQ(dlg->Pagine->tabText(1), "Impostazioni");
    EXPECT_EQ(dlg->Pagine->tabText(2), "Associazione Pagamenti/Enti");
    EXPECT_EQ(dlg->Pagine->currentIndex(), 0);
    EXPECT_EQ(dlg->EditMastro->text(), "11290");
    EXPECT_EQ(dlg->EditFiliale->text(), "07");
    // IES10 and RA are not in the ini, so the dialog shows the settings' defaults for the missing
    // keys.
    EXPECT_EQ(dlg->EditSiglaIvaPaz->text(), "IES10");
    EXPECT_EQ(dlg->EditFolder->text(), "/tmp/esporta");
    EXPECT_EQ(dlg->EditSuffissoSalvataggio->text(), "RA");
    EXPECT_FALSE(dlg->CheckBoxSottocartelle->isChecked());
    EXPECT_EQ(dlg->ComboBoxPeriodo->count(), 7);
    EXPECT_EQ(dlg->ComboBoxPeriodo->currentText(), "Mese Corrente");
    EXPECT_EQ(items(dlg->ListBoxAssPagamenti), (QStringList{"BA=D00001", "CA=D00002"}));
    EXPECT_EQ(items(dlg->ListBoxAssEnti), QStringList{"01234567890=00000077"});
    // The boxes keep their design width unless this platform's font needs more for the value.
    EXPECT_EQ(dlg->EditRAn->width(),
              std::max(60, lineEditWidthFor(*dlg->EditRAn, dlg->EditRAn->text())));
    EXPECT_EQ(
        dlg->EditTipoRecordIVA->width(),
        std::max(37, lineEditWidthFor(*dlg->EditTipoRecordIVA, dlg->EditTipoRecordIVA->text())));
}

TEST_F(ConfigDlgTest, OkCopiesBackAndSavesEveryKey) {
    dlg->show();
    // The spaces are kept: accept copies the text without trimming it.
    dlg->EditFiliale->setText(" 9 ");
    dlg->CheckRicaviSuFatture->setChecked(true);
    dlg->EditSuffissoSalvataggio->setText("XY");
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(config->FFiliale, " 9 "); // as typed
    EXPECT_TRUE(config->FRicavisuFatture);
    EXPECT_EQ(config->SuffissoSalvataggio(), "XY");
    // A section that has no control in the dialog survives the save unchanged.
    EXPECT_EQ(config->PagamentoCantorel.lines(), std::vector<std::string>{"D00001=Bancomat"});
    const std::string file = leggiFile(ini);
    EXPECT_NE(file.find("Filiale= 9 "), std::string::npos);
    EXPECT_NE(file.find("SiglaIvaBollo=IFC"), std::string::npos); // default saved too
    EXPECT_NE(file.find("[Pagamenti Cantorel]"), std::string::npos);
}

TEST_F(ConfigDlgTest, CancelAfterListChangesTouchesNothing) {
    const std::string before = leggiFile(ini);
    dlg->show();
    bool shown = false;
    answerRecordDialog(
        [](TRecordDlg& r) {
            r.EditName->setText("ZZ");
            r.accept();
        },
        &shown);
    dlg->AggiungiClick(dlg->ButtonAggiungiPagamento);
    ASSERT_TRUE(shown);
    // The new line shows in the list at once, before any OK.
    EXPECT_EQ(dlg->ListBoxAssPagamenti->count(), 3);
    // One Yes, for the delete question.
    prompts.confirmAnswers = {true};
    dlg->ListBoxAssEnti->item(0)->setSelected(true);
    dlg->EliminaClick(dlg->ButtonEliminaEnte);
    EXPECT_EQ(dlg->ListBoxAssEnti->count(), 0);
    // Reject drops both the added payment and the deleted entity: the settings' counts and the
    // file's bytes are as they were before.
    dlg->reject();
    EXPECT_EQ(config->AssociazionePagamenti.Count(), 2u);
    EXPECT_EQ(config->AssociazioneEnti.Count(), 1u);
    EXPECT_EQ(leggiFile(ini), before);

    // A second showing starts again from the settings.
    TConfigDlg again;
    again.Config = config.get();
    again.show();
    EXPECT_EQ(again.ListBoxAssPagamenti->count(), 2);
    EXPECT_EQ(again.ListBoxAssEnti->count(), 1);
}

TEST_F(ConfigDlgTest, AddAppendsAtTheBottomAndReachesTheFile) {
    dlg->show();
    dlg->ListBoxAssPagamenti->item(0)->setSelected(true);
    bool shown = false;
    QString nameCaption, valueCaption, startName;
    answerRecordDialog(
        [&](TRecordDlg& r) {
            nameCaption = r.LabelName->text();
            valueCaption = r.LabelValue->text();
            startName = r.EditName->text();
            r.EditName->setText("00");
            r.EditValue->setText("D00010");
            r.accept();
        },
        &shown);
    dlg->AggiungiClick(dlg->ButtonAggiungiPagamento);
    ASSERT_TRUE(shown);
    EXPECT_EQ(nameCaption, "Codice Tavelin");
    EXPECT_EQ(valueCaption, "Codice Ledrix");
    EXPECT_EQ(startName, "");
    EXPECT_EQ(items(dlg->ListBoxAssPagamenti),
              (QStringList{"BA=D00001", "CA=D00002", "00=D00010"}));
    // The selection stays on the first row; the new line goes to the bottom whatever is selected.
    EXPECT_EQ(dlg->ListBoxAssPagamenti->selectedItems().first()->text(), "BA=D00001");
    dlg->accept();
    const std::string file = leggiFile(ini);
    const auto section = file.find("[Associazione Pagamenti]");
    ASSERT_NE(section, std::string::npos);
    const auto next = file.find('[', section + 1);
    const std::string body = file.substr(section, next - section);
    // In the saved section the new line follows the last existing one, with CRLF ends.
    EXPECT_NE(body.find("CA=D00002\r\n00=D00010\r\n"), std::string::npos) << body;
}

TEST_F(ConfigDlgTest, ModifyReplacesTheSelectedLineInPlace) {
    dlg->show();
    // A row added to the list directly, so Modifica works on what the list shows.
    dlg->ListBoxAssPagamenti->addItem("00=D00010");
    dlg->ListBoxAssPagamenti->item(2)->setSelected(true);
    bool shown = false;
    QString startName, startValue;
    answerRecordDialog(
        [&](TRecordDlg& r) {
            startName = r.EditName->text();
            startValue = r.EditValue->text();
            r.EditValue->setText("D00020");
            r.accept();
        },
        &shown);
    dlg->ModificaClick(dlg->ButtonModificaPagamento);
    ASSERT_TRUE(shown);
    // The record dialog opens filled with the selected line split at "=".
    EXPECT_EQ(startName, "00");
    EXPECT_EQ(startValue, "D00010");
    EXPECT_EQ(items(dlg->ListBoxAssPagamenti),
              (QStringList{"BA=D00001", "CA=D00002", "00=D00020"}));
}

TEST_F(ConfigDlgTest, RecordDialogEdgeCases) {
    dlg->show();
    struct Case {
        const char* name;
        const char* value;
        bool ok;
        QStringList expected;
    };
    // A name containing "=" is joined as typed, so a=b with c gives a=b=c; two empty boxes still
    // add a lone "="; Cancel adds nothing.
    const Case cases[] = {
        {"a=b", "c", true, {"01234567890=00000077", "a=b=c"}},
        {"", "", true, {"01234567890=00000077", "="}},
        {"X", "Y", false, {"01234567890=00000077"}},
    };
    for (const Case& c : cases) {
        // Each case starts again from the same single entity row.
        dlg->ListBoxAssEnti->clear();
        dlg->ListBoxAssEnti->addItem("01234567890=00000077");
        bool shown = false;
        QString nameCaption;
        answerRecordDialog(
            [&](TRecordDlg& r) {
                nameCaption = r.LabelName->text();
                r.EditName->setText(c.name);
                r.EditValue->setText(c.value);
                c.ok ? r.accept() : r.reject();
            },
            &shown);
        dlg->AggiungiClick(dlg->ButtonAggiungiEnte);
        ASSERT_TRUE(shown);
        EXPECT_EQ(nameCaption, "P.Iva Ente");
        EXPECT_EQ(items(dlg->ListBoxAssEnti), c.expected) << c.name;
    }
}

TEST_F(ConfigDlgTest, ModifyOrEraseWithoutSelectionSaysWhatToDo) {
    dlg->show();
    const std::pair<QToolButton*, QString> cases[] = {
        {dlg->ButtonModificaPagamento,
         "Nessuna riga selezionata nella lista \"Associazione Pagamenti\": "
         "selezionare prima la riga da modificare, poi premere \"M\"."},
        {dlg->ButtonEliminaPagamento,
         "Nessuna riga selezionata nella lista \"Associazione Pagamenti\": "
         "selezionare prima la riga da eliminare, poi premere \"E\"."},
        {dlg->ButtonModificaEnte,
         "Nessuna riga selezionata nella lista \"Associazione Anagrafiche enti\": "
         "selezionare prima la riga da modificare, poi premere \"M\"."},
        {dlg->ButtonEliminaEnte,
         "Nessuna riga selezionata nella lista \"Associazione Anagrafiche enti\": "
         "selezionare prima la riga da eliminare, poi premere \"E\"."},
    };
    // Each button is clicked with nothing selected: it must show an error naming the list and the
    // button's letter, open no record dialog and ask no question.
    for (const auto& [button, message] : cases) {
        prompts.errors.clear();
        bool shown = false;
        // Queued in case a dialog wrongly opens; processEvents afterwards lets it run and find
        // none.
        answerRecordDialog([](TRecordDlg& r) { r.reject(); }, &shown);
        button->click();
        EXPECT_FALSE(shown);
        EXPECT_EQ(prompts.errors, QStringList{message});
        QApplication::processEvents(); // the unused answer finds no dialog
    }
    EXPECT_TRUE(prompts.confirmations.isEmpty()); // nothing to erase: nothing asked
    EXPECT_EQ(items(dlg->ListBoxAssPagamenti), (QStringList{"BA=D00001", "CA=D00002"}));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ConfigDlgTest, EraseAsksAndRemovesOnlyOnYes) {
    dlg->show();
    // The first Elimina gets No and both rows stay; the second gets Yes.
    prompts.confirmAnswers = {false, true};
    dlg->ListBoxAssPagamenti->item(1)->setSelected(true);
    dlg->ButtonEliminaPagamento->click(); // No
    EXPECT_EQ(dlg->ListBoxAssPagamenti->count(), 2);
    dlg->ButtonEliminaPagamento->click(); // Yes
    EXPECT_EQ(items(dlg->ListBoxAssPagamenti), QStringList{"BA=D00001"});
    EXPECT_EQ(prompts.confirmations.size(), 2);
    EXPECT_EQ(prompts.confirmations.first(), "Eliminare il record selezionato?");
}

TEST_F(ConfigDlgTest, TextBoxesShowTheirValuesWholeFromTheFirstCharacter) {
    // Values longer than the boxes' design widths, to check that the boxes widen for them.
    config->FMastro = "0500502003";
    config->FFiliale = "CA112004";
    config->FTipoRecordFattura = "KVXCG-LUNGO";
    dlg->show();
    QList<QLineEdit*> edits = dlg->findChildren<QLineEdit*>();
    // At least 25 boxes, so the loop cannot pass on an empty dialog.
    ASSERT_GE(edits.size(), 25);
    for (QLineEdit* e : edits) {
        if (e->text().isEmpty())
            continue;
        SCOPED_TRACE(e->objectName().toStdString() + " = " + e->text().toStdString());
        // The cursor at 0 shows the text from its first character instead of scrolled to its end.
        EXPECT_EQ(e->cursorPosition(), 0);
        // Frame and the line edit's own margins take a few pixels on each side.
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 6);
    }
    // The dialog grew with its boxes: no caption is cut either.
    for (int page = 0; page < dlg->Pagine->count(); ++page) {
        // Each page is made current, and pending events are processed so its layout is done before
        // its labels are measured.
        dlg->Pagine->setCurrentIndex(page);
        QApplication::processEvents();
        for (QLabel* l : dlg->Pagine->widget(page)->findChildren<QLabel*>())
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
                << l->text().toStdString();
    }
    EXPECT_EQ(dlg->EditMastro->text(), "0500502003");
    EXPECT_EQ(dlg->EditFiliale->text(), "CA112004");
    EXPECT_EQ(dlg->EditFolder->text(), "/tmp/esporta");
}

TEST_F(ConfigDlgTest, PeriodOutsideTheListShowsNoneAndStoresMinusOne) {
    // 9 has no entry among the seven periods.
    config->FPeriodoSalvataggio = 9;
    dlg->show();
    EXPECT_EQ(dlg->ComboBoxPeriodo->currentIndex(), -1);
    dlg->accept();
    // With no entry selected, the combo's -1 is stored and saved as it is.
    EXPECT_EQ(config->FPeriodoSalvataggio, -1);
    EXPECT_NE(leggiFile(ini).find("PeriodoSalvataggio=-1"), std::string::npos);
}

TEST_F(ConfigDlgTest, ExportFolderKeptUnlessFolderOrFlagChanges) {
    // The export folder survives a save untouched when neither the folder box nor the subfolder
    // flag changes, and it comes back with the separator appended.
    config->setCartellaEsportazione("/tmp/scelta");
    dlg->show();
    dlg->accept();
    EXPECT_EQ(config->CartellaEsportazione(),
              std::string("/tmp/scelta") + TConfigurazione::separatore());

    TConfigDlg second;
    second.Config = config.get();
    second.show();
    // An absolute folder on every system ("/tmp/altra" is relative to a drive on Windows).
    const std::string altra = (dir / "altra").string();
    second.EditFolder->setText(QString::fromStdString(altra));
    second.accept();
    // A changed folder replaces the export folder, again ending with the separator.
    EXPECT_EQ(config->CartellaEsportazione(), altra + TConfigurazione::separatore());
}

TEST_F(ConfigDlgTest, FolderPickerFillsTheBoxAndCancelKeepsIt) {
    dlg->show();
    // The scripted pick ends with a slash.
    prompts.folders = {"/tmp/nuova/"};
    dlg->ButtonSceltaCartella->click();
    // The picker starts from the folder in the box.
    EXPECT_EQ(prompts.folderStarts, QStringList{"/tmp/esporta"});
    // The picked folder as the system writes it (backslashes on Windows).
    const QString picked = QDir::toNativeSeparators(QStringLiteral("/tmp/nuova"));
    // The box receives the folder without its trailing slash, in native separators.
    EXPECT_EQ(dlg->EditFolder->text(), picked);
    dlg->ButtonSceltaCartella->click(); // cancelled
    EXPECT_EQ(dlg->EditFolder->text(), picked);
}

TEST_F(ConfigDlgTest, FailedSaveKeepsTheDialogOpen) {
    // The ini's folder does not exist, so the save fails.
    TConfigurazione unwritable(dir / "missing-folder" / "config.ini");
    TConfigDlg d;
    d.Config = &unwritable;
    d.show();
    d.EditMastro->setText("99999");
    d.accept();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().startsWith("Impossibile scrivere in "));
    // A failed save shows one error and leaves the dialog open for another try or a cancel.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(unwritable.FMastro, "99999"); // the values are already in the settings
    d.reject();
    EXPECT_FALSE(d.isVisible());
}

} // namespace
} // namespace ledrix
