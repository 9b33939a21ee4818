// Drives the window over a practice as a clerk would and saves a picture of each step:
//   ledrix-screenshots CONFIG.INI CARTELLA
// Every question of "Genera" is answered with its default button (Enter), each tab is
// shown, then "Esporta" with its summary, "Genera" again with the question about days
// already exported, "Verifica esportazione…", and every page of "Configura", which is closed
// with "Annulla". Meant for a real
// display (scripts/screenshots.sh runs it under Xvfb).
#include "app/LedrixApplication.h"
#include "app/QtOperator.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "dialogs/TConfigDlg.h"
#include "widgets/ReviewGrid.h"

#include <QDir>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <exception>
#include <iostream>
#include <memory>

using namespace ledrix;

namespace {

class Camera {
public:
    explicit Camera(QString folder) : folder_(std::move(folder)) { QDir().mkpath(folder_); }
    void shoot(QWidget& w, const QString& name) {
        const QString file = QDir(folder_).filePath(
            QStringLiteral("%1-%2.png").arg(++count_, 2, 10, QLatin1Char('0')).arg(name));
        if (!w.grab().save(file))
            std::cerr << "non salvata: " << file.toStdString() << '\n';
        else
            std::cout << file.toStdString() << '\n';
    }

private:
    QString folder_;
    int count_ = 0;
};

QString fileName(QString title) {
    title.replace(QLatin1Char(' '), QLatin1Char('_'));
    title.remove(QLatin1Char('/'));
    return title;
}

void press(QWidget& w, int key) {
    QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: ledrix-screenshots CONFIG.INI CARTELLA\n";
        return 2;
    }
    LedrixApplication app(argc, argv);
    installItalianTranslation(app);
    Camera camera(QString::fromLocal8Bit(argv[2]));
    QtOperator op;
    std::unique_ptr<TDataModule1> dm;
    try {
        dm = std::make_unique<TDataModule1>(argv[1], op);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    TFormMain window(*dm);
    op.setParentWidget(&window);
    window.show();

    // Each modal window is taken once and answered with its default button; the progress
    // box is taken once too and left to its command.
    QSet<QWidget*> seen;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const bool first = !seen.contains(modal);
        seen.insert(modal);
        if (qobject_cast<QProgressDialog*>(modal)) {
            if (first)
                camera.shoot(*modal, QStringLiteral("avanzamento"));
            return;
        }
        if (auto* config = qobject_cast<TConfigDlg*>(modal)) {
            for (int i = 0; i < config->PageControl1->count(); ++i) {
                config->PageControl1->setCurrentIndex(i);
                camera.shoot(*config, QStringLiteral("Configura_") +
                                          fileName(config->PageControl1->tabText(i)));
            }
            config->CancelBtn->click();
            return;
        }
        camera.shoot(*modal, fileName(modal->windowTitle()));
        press(*modal, Qt::Key_Return);
    });
    answerer.start(400);

    QTimer::singleShot(500, [&] {
        camera.shoot(window, QStringLiteral("finestra"));
        window.Button1->click();
        for (int i = 0; i < window.cxGrid1->viewCount(); ++i) {
            if (!window.cxGrid1->isTabShown(i))
                continue;
            window.cxGrid1->setActiveView(i);
            QApplication::processEvents();
            camera.shoot(window,
                         QStringLiteral("scheda_") + fileName(window.cxGrid1->tabs()->tabText(i)));
        }
        // The accountant's side: the summary at the end of "Esporta", the question before
        // extracting the same days again (its default "No" reads nothing), and "Verifica
        // esportazione…" on the folder just written.
        window.Button3->click();
        window.Button1->click();
        window.Button6->click();
        window.resize(window.minimumSize());
        QApplication::processEvents();
        camera.shoot(window, QStringLiteral("finestra_minima"));
        window.resize(617, 538);
        window.Button2->click();
        QApplication::quit();
    });
    const int rc = QApplication::exec();
    op.setParentWidget(nullptr);
    return rc;
}
