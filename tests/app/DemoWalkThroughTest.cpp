// The README's walk-through of the demo practice, as a clerk does it in the window: "Genera"
// on the previous month, "Sì" to the questions, "Risolvi Conflitti" in the fiscal-code list.
// What the list says before and after the completion is what the README tells.
#include "app/QtOperator.h"
#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "demo/CreaDemo.h"
#include "dialogs/TAnagraficheDlg.h"
#include "dialogs/TCodFiscDlg.h"
#include "support/FixtureDb.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace ledrix {
namespace {

TEST(DemoWalkThrough, RisolviConflittiLeavesWhatTheReadmeSays) {
    test::TempDir dir;
    demo::ParametriDemo parametri;
    parametri.oggi = TDateTime::fromDate(2026, 12, 14);
    const demo::DemoCreata made = demo::CreaDemo(dir.path() / "demo", parametri);
    QtOperator op;
    TDataModule1 dm(made.configIni, op);
    TFormMain window(dm, parametri.oggi);
    op.setParentWidget(&window);
    window.show();

    QString prima, dopo;
    QStringList domande;
    QTimer risponde;
    QObject::connect(&risponde, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<TCodFiscDlg*>(w)) {
            prima = d->LabelConteggio->text();
            d->ButtonRisolvi->click();
            dopo = d->LabelConteggio->text();
            d->OKBtn->click();
        } else if (auto* d = qobject_cast<TAnagraficheDlg*>(w)) {
            d->OKBtn->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            domande << box->text();
            QAbstractButton* si = box->defaultButton();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole)
                    si = b;
            if (si)
                si->click();
        }
    });
    risponde.start(10);
    window.ButtonGenera->click();
    risponde.stop();
    op.setParentWidget(nullptr);

    EXPECT_EQ(prima, "10 movimenti in elenco, 10 ancora incompleti");
    EXPECT_EQ(dopo, "10 movimenti in elenco, 3 ancora incompleti");
    EXPECT_TRUE(window.ButtonEsporta->isEnabled()) << domande.join(" | ").toStdString();
}

} // namespace
} // namespace ledrix
