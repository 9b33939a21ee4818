// Drives the window over a practice as a clerk would and saves a picture of each step:
//   ledrix-screenshots CONFIG.INI CARTELLA
// "Genera" shows its progress box, lists and questions, each pictured as it comes (a question
// with its default button, "No" where "Sì" would lose or merge data) and answered "Sì" so that
// the reading goes on; then each tab, and the whole screen. Then the questions that lose data
// are asked on purpose and answered with their default, as a stray Enter would: deleting a
// row, "Genera" over a correction, closing the window while it reads, "Genera" of days already
// exported, payment types without their account, "Esporta" of nothing. Between them "Esporta" with
// its summary, "Verifica esportazione…", the window at its minimum size, and every page of
// "Configura" with its record dialog and its question, closed with "Annulla". The screen is the one
// the program finds (scripts/screenshots.sh runs it under Xvfb at 1280x800, 1024x768, and 1024x768
// at 150%); on a small one the whole screen is pictured too, with the window and the big dialogs.
#include "app/LedrixApplication.h"
#include "app/QtOperator.h"
#include "app/TFormMain.h"
#include "config/TConfigurazione.h"
#include "data/TDataModule1.h"
#include "dialogs/TCodFiscDlg.h"
#include "dialogs/TConfigDlg.h"
#include "dialogs/TRecordDlg.h"
#include "widgets/DateField.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <vector>

using namespace ledrix;

namespace {

// Saves numbered pictures, each name once.
class Camera {
public:
    explicit Camera(QString folder) : folder_(std::move(folder)) { QDir().mkpath(folder_); }

    void shoot(QWidget& w, const QString& name) { save(w.grab(), name); }
    // The whole screen as the clerk sees it, the window and the dialogs in their places.
    void shootScreen(const QString& name) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            save(screen->grabWindow(0), QStringLiteral("schermo_") + name);
    }
    bool taken(const QString& name) const { return names_.contains(name); }

private:
    void save(const QPixmap& picture, const QString& name) {
        if (names_.contains(name))
            return;
        names_.insert(name);
        const QString file = QDir(folder_).filePath(
            QStringLiteral("%1-%2.png").arg(++count_, 2, 10, QLatin1Char('0')).arg(name));
        if (!picture.save(file))
            std::cerr << "non salvata: " << file.toStdString() << '\n';
        else
            std::cout << file.toStdString() << '\n';
    }

    QString folder_;
    QSet<QString> names_;
    int count_ = 0;
};

// A file name from a title and, for a question, the first words of its text.
QString fileName(const QString& title, const QString& text = {}) {
    QString name = title;
    if (!text.isEmpty())
        name += QLatin1Char(' ') + text.section(QLatin1Char(' '), 0, 5);
    name.replace(QRegularExpression(QStringLiteral("[^\\w]+"),
                                    QRegularExpression::UseUnicodePropertiesOption),
                 QStringLiteral("_"));
    return name.left(60);
}

void press(QWidget& w, int key) {
    QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

bool isQuestion(const QMessageBox& box) {
    for (QAbstractButton* b : box.buttons())
        if (box.buttonRole(b) == QMessageBox::YesRole)
            return true;
    return false;
}

// Looks at the screen while the walk runs: pictures every box, list and question once and
// answers it, so that the command behind it goes on.
class Answerer {
public:
    Answerer(Camera& camera, TFormMain& window) : camera_(camera), window_(window) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(10);
    }

    // A question met for the first time is answered "Sì" (to see what follows it), or with
    // its default button, as a stray Enter would.
    bool yesToNewQuestions = true;
    // The window is closed once while "Genera" reads, which asks whether to stop.
    bool closeWhileReading = false;

private:
    void tick() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible() || known(progresses_, w))
                continue;
            // Pictured once it names the database or file it works on.
            if (!progress->labelText().contains(QLatin1Char('\n')))
                continue;
            progresses_.emplace_back(w);
            camera_.shoot(*progress, fileName(QStringLiteral("avanzamento ") + w->windowTitle()));
            if (closeWhileReading && w->windowTitle() == QLatin1String("Genera")) {
                closeWhileReading = false;
                QTimer::singleShot(0, &window_, [this] {
                    if (window_.busy())
                        window_.close();
                });
            }
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* config = qobject_cast<TConfigDlg*>(modal)) {
            configura(*config);
            return;
        }
        if (known(answered_, modal))
            return; // answered, on its way out
        answered_.emplace_back(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && isQuestion(*box)) {
            const QString name = fileName(box->windowTitle(), box->text());
            const bool metBefore = camera_.taken(name);
            camera_.shoot(*box, name);
            if (metBefore || yesToNewQuestions) {
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QMessageBox::YesRole)
                        b->click();
            } else {
                press(*box, Qt::Key_Return);
            }
            return;
        }
        camera_.shoot(*modal, fileName(modal->windowTitle()));
        if (qobject_cast<TCodFiscDlg*>(modal))
            camera_.shootScreen(fileName(modal->windowTitle()));
        // The record dialog is left as it came; everything else goes on with Enter.
        press(*modal, qobject_cast<TRecordDlg*>(modal) ? Qt::Key_Escape : Qt::Key_Return);
    }

    // Every page, then the question of "E" on a line of the first list, the record dialog
    // of "A", and "Annulla". Each step waits for the box it opened to close.
    void configura(TConfigDlg& config) {
        if (configWaiting_)
            return;
        switch (configStep_++) {
        case 0:
            for (int i = 0; i < config.PageControl1->count(); ++i) {
                config.PageControl1->setCurrentIndex(i);
                QApplication::processEvents();
                camera_.shoot(config, fileName(QStringLiteral("Configura ") +
                                               config.PageControl1->tabText(i)));
                if (i == 0)
                    camera_.shootScreen(QStringLiteral("Configura"));
            }
            config.ListBoxAssPagamenti->setCurrentRow(0);
            later(config.SpeedButton6);
            break;
        case 1:
            later(config.SpeedButton4);
            break;
        default:
            config.CancelBtn->click();
        }
    }

    // Pressed from the event loop, not from inside this tick: the box it opens is answered
    // by the next ticks.
    void later(QAbstractButton* b) {
        configWaiting_ = true;
        QTimer::singleShot(0, b, [this, b] {
            b->click();
            configWaiting_ = false;
        });
    }

    static bool known(const std::vector<QPointer<QWidget>>& list, const QWidget* w) {
        for (const QPointer<QWidget>& p : list)
            if (p == w)
                return true;
        return false;
    }

    Camera& camera_;
    TFormMain& window_;
    QTimer timer_;
    std::vector<QPointer<QWidget>> progresses_;
    std::vector<QPointer<QWidget>> answered_;
    int configStep_ = 0;
    bool configWaiting_ = false;
};

void shootTabs(Camera& camera, TFormMain& window) {
    for (int i = 0; i < window.cxGrid1->viewCount(); ++i) {
        if (!window.cxGrid1->isTabShown(i))
            continue;
        window.cxGrid1->setActiveView(i);
        QApplication::processEvents();
        camera.shoot(window,
                     fileName(QStringLiteral("scheda ") + window.cxGrid1->tabs()->tabText(i)));
    }
}

// The end of "Fatture", where "Descrizione 2" stands: each value whole, after every "Genera".
void shootDescrizione2(Camera& camera, TFormMain& window) {
    window.cxGrid1->setActiveView(1);
    GridView* fatture = window.cxGrid1->view(QStringLiteral("Fatture"));
    QTableView* t = fatture->tableView();
    if (t->model()->rowCount() == 0)
        return;
    t->scrollTo(t->model()->index(0, fatture->columnOf("TipoPagLedrix")));
    QApplication::processEvents();
    camera.shoot(window, QStringLiteral("scheda_Fatture_Descrizione_2"));
    t->scrollTo(t->model()->index(0, 0));
}

// The questions that lose or merge data, asked on purpose and answered with their default.
void askWhatLosesData(Answerer& answerer, Camera& camera, TFormMain& window) {
    answerer.yesToNewQuestions = false;
    window.cxGrid1->setActiveView(1);
    GridView* fatture = window.cxGrid1->view(QStringLiteral("Fatture"));
    fatture->setCurrentTableRow(0);
    fatture->deleteRow();
    // A correction, marked in its cell; "Genera" over it asks first.
    QTableView* t = fatture->tableView();
    QAbstractItemModel* model = t->model();
    const int cognome = fatture->columnOf("Cognome");
    model->setData(model->index(0, cognome), QStringLiteral("CORRETTO"));
    // The marked cell in sight, its row not selected.
    t->scrollTo(model->index(0, cognome));
    t->setCurrentIndex(model->index(std::min(1, model->rowCount() - 1), cognome));
    QApplication::processEvents();
    camera.shoot(window, QStringLiteral("scheda_Fatture_con_una_correzione"));
    window.Button1->click();
    fatture->undoLastEdit();
    // Closing the window while "Genera" reads asks whether to stop; "No" reads on.
    answerer.closeWhileReading = true;
    window.Button1->click();
}

// Payment types left without their account in [Associazione Pagamenti]: the reading asks
// whether to export them so ("No", the default, stops it and says what to correct). The
// questions met before are answered "Sì" to get there.
void withoutPaymentAccounts(Answerer& answerer, TDataModule1& dm, TFormMain& window) {
    TNameValueList& accounts = dm.configurazione->AssociazionePagamenti;
    const std::vector<std::string> all = accounts.lines();
    if (all.size() < 2)
        return;
    accounts.setLines({all.front()});
    answerer.yesToNewQuestions = false;
    window.Button1->click();
    accounts.setLines(all);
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
    Answerer answerer(camera, window);

    QTimer::singleShot(500, [&] {
        camera.shoot(window, QStringLiteral("finestra"));
        window.Button1->click();
        shootTabs(camera, window);
        shootDescrizione2(camera, window);
        window.cxGrid1->setActiveView(1);
        QApplication::processEvents();
        camera.shootScreen(QStringLiteral("finestra_dopo_Genera"));
        askWhatLosesData(answerer, camera, window);

        // The accountant's side: the summary at the end of "Esporta", the question before
        // extracting the same days again (its default "No" reads nothing), and "Verifica
        // esportazione…" on the folder just written.
        answerer.yesToNewQuestions = true;
        window.Button3->click();
        answerer.yesToNewQuestions = false;
        window.Button1->click();
        window.Button6->click();
        withoutPaymentAccounts(answerer, *dm, window);
        // "Esporta" after a reading of days without movements would empty the files.
        window.DateTimePickerDal->setDate(QDate(2000, 1, 1));
        window.DateTimePickerAl->setDate(QDate(2000, 1, 31));
        window.Button1->click();
        window.Button3->click();

        const QSize size = window.size();
        window.resize(window.minimumSize());
        QApplication::processEvents();
        camera.shoot(window, QStringLiteral("finestra_minima"));
        window.resize(size);
        window.Button2->click();
        QApplication::quit();
    });
    const int rc = QApplication::exec();
    op.setParentWidget(nullptr);
    return rc;
}
