#include "app/TFormMain.h"

#include "app/ClickableLabel.h"
#include "app/ExcelExport.h"
#include "app/MainGridLayout.h"
#include "app/ProgressOperator.h"
#include "config/ControlloImpostazioni.h"
#include "config/PeriodPreset.h"
#include "data/TDataModule1.h"
#include "dialogs/TConfigDlg.h"
#include "dialogs/VerificaEsportazione.h"
#include "platform/Errors.h"
#include "run/ControlloFinale.h"
#include "run/GiaEsportato.h"
#include "widgets/DateField.h"
#include "widgets/GridView.h"
#include "widgets/Placement.h"
#include "widgets/ReviewGrid.h"
#include "widgets/TextFit.h"
#include "widgets/UiPrompts.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace ledrix {

namespace {

// "Configura" and "Auto Num." stand this far from the right edge.
constexpr int kRightColumn = 83;
// Room between the folder label and what stands right of it.
constexpr int kLabelGap = 8;
// The date fields end before the "Al" label at most.
constexpr int kDateWidth = 90, kDateWidthMax = 97;

QDate toQDate(TDateTime d) {
    const auto ymd = d.decodeDate();
    return QDate(ymd.year, ymd.month, ymd.day);
}

TDateTime fromQDate(const QDate& d) {
    return TDateTime::fromDate(d.year(), d.month(), d.day());
}

// A database error for the operator: an Italian lead-in with what to do, the engine's own
// words only after it. Errors that the core has already placed and explained stay as they are.
QString databaseErrorText(const EDatabaseError& e) {
    const QString text = QString::fromStdString(e.what());
    if (text.contains(QStringLiteral("Dettagli: ")) || text.contains(QStringLiteral("ontrollare")))
        return text;
    const QString advice =
        QStringLiteral("Controllare in config.ini il percorso del database e il nome del "
                       "server, poi riprovare; se l'errore resta, comunicare i dettagli "
                       "all'assistenza. Dettagli: ");
    const int sep = text.indexOf(QStringLiteral(": "));
    if (e.conLuogo && sep > 0)
        return text.left(sep) + QStringLiteral(": errore del database. ") + advice +
               text.mid(sep + 2);
    return QStringLiteral("Errore del database. ") + advice + text;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 75, 25);
    return b;
}

QLabel* label(QLabel* l, const char* name, const char* caption, int x, int y, bool bold = false) {
    l->setObjectName(QString::fromLatin1(name));
    l->setText(QString::fromUtf8(caption));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->move(x, y);
    l->adjustSize();
    return l;
}

DateField* picker(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* p = new DateField(QString::fromUtf8(caption), parent);
    p->setObjectName(QString::fromLatin1(name));
    // Wide enough for a whole date in the window's font, and still clear of the "Al" label.
    const int text = lineEditWidthFor(*p->lineEdit(), QStringLiteral("00/00/0000"));
    const int width =
        std::clamp(text + p->calendarButton()->sizeHint().width(), kDateWidth, kDateWidthMax);
    p->setGeometry(x, y, width, 21);
    return p;
}

} // namespace

TFormMain::TFormMain(TDataModule1& dm, QWidget* parent)
    : TFormMain(dm, TDateTime::today(), parent) {}

TFormMain::TFormMain(TDataModule1& dm, const TDateTime& oggi, QWidget* parent)
    : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Esportazione Dati Ledrix"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    // The captions are the system's own; "&" only underlines the letter of Alt+letter.
    ButtonGenera = button(this, "ButtonGenera", "&Genera", 7, 8);
    LabelDal = label(new QLabel(this), "LabelDal", "&Dal", 97, 13);
    DateTimePickerDal = picker(this, "DateTimePickerDal", "Dal", 118, 8);
    LabelAl = label(new QLabel(this), "LabelAl", "A&l", 217, 13);
    DateTimePickerAl = picker(this, "DateTimePickerAl", "Al", 232, 8);
    ButtonConfigura = button(this, "ButtonConfigura", "&Configura", 534, 8);
    ButtonEsporta = button(this, "ButtonEsporta", "&Esporta", 8, 33);
    LabelEsportaIn = label(new QLabel(this), "LabelEsportaIn", "Esporta &in", 97, 36, true);
    LabelCartella = static_cast<ClickableLabel*>(
        label(new ClickableLabel(this), "LabelCartella", "", 168, 36, true));
    LabelCartella->setCursor(Qt::PointingHandCursor);
    ButtonEsportaExcel = button(this, "ButtonEsportaExcel", "Esporta E&xcel", 231, 33);
    ButtonAutoNum = button(this, "ButtonAutoNum", "&Auto Num.", 534, 33);
    // With a buddy the "&" is a mnemonic, no longer a character to make room for.
    LabelDal->setBuddy(DateTimePickerDal);
    LabelAl->setBuddy(DateTimePickerAl);
    LabelEsportaIn->setBuddy(LabelCartella);
    for (QLabel* l : {LabelDal, LabelAl, LabelEsportaIn})
        l->adjustSize();
    // Any export folder, also one received from elsewhere: enabled from the start.
    ButtonVerifica = button(this, "ButtonVerifica", "Verifica esportazione…", 0, 33);
    ButtonVerifica->resize(std::max(75, ButtonVerifica->sizeHint().width()), 25);

    Griglia = new ReviewGrid(this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    for (const ViewDef& def : mainGridViews(dm))
        Griglia->addView(def);
    connect(Griglia, &ReviewGrid::errorRaised, this,
            [this](const QString& m) { uiPrompts().showError(this, m); });

    // Nothing in the program shows these two.
    ButtonAutoNum->hide();
    ButtonEsportaExcel->hide();
    setFollowUpEnabled(false);

    connect(ButtonGenera, &QPushButton::clicked, this, [this] { GeneraClick(); });
    connect(ButtonConfigura, &QPushButton::clicked, this, [this] { ConfiguraClick(); });
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] { EsportaClick(); });
    connect(ButtonAutoNum, &QPushButton::clicked, this, [this] { AutoNumClick(); });
    connect(ButtonEsportaExcel, &QPushButton::clicked, this, [this] { EsportaExcelClick(); });
    connect(ButtonVerifica, &QPushButton::clicked, this, [this] { VerificaClick(); });
    connect(LabelCartella, &ClickableLabel::clicked, this, [this] { CartellaClick(); });
    for (DateField* d : {DateTimePickerDal, DateTimePickerAl})
        connect(d, &DateField::dateEntered, this, [this, d] {
            if (const QString why = d->problem(); !why.isEmpty())
                uiPrompts().showError(this, why);
        });

    // The keyboard goes through the window in reading order, then into the grid.
    setTabOrder(ButtonGenera, DateTimePickerDal);
    setTabOrder(DateTimePickerDal, DateTimePickerAl);
    setTabOrder(DateTimePickerAl, ButtonConfigura);
    setTabOrder(ButtonConfigura, ButtonEsporta);
    setTabOrder(ButtonEsporta, LabelCartella);
    setTabOrder(LabelCartella, ButtonVerifica);
    setTabOrder(ButtonVerifica, Griglia->tabs()->tabBar());

    // Below this size "Configura", kept at the right edge, would cover the "Al" date, and
    // the grid would have no room for a row.
    constexpr int kGap = 8, kMinGridHeight = 150;
    setMinimumSize(DateTimePickerAl->geometry().right() + 1 + kGap + kRightColumn,
                   67 + kMinGridHeight + 5);
    resize(617, 538);
    FormCreate(oggi);
}

TFormMain::~TFormMain() = default;

void TFormMain::FormCreate(const TDateTime& oggi) {
    const DateRange r = PeriodoPredefinito(dm_.configurazione->FPeriodoSalvataggio, oggi);
    DateTimePickerDal->setDate(toQDate(r.dal));
    DateTimePickerAl->setDate(toQDate(r.al));
    showExportFolder();
    // The header-click handler of every column of every view is the grid's own
    // cxColHeaderClick (GridView), hidden columns and the hidden view included.
}

void TFormMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (fittedToScreen_)
        return;
    fittedToScreen_ = true;
    // On a small screen (1024x768 at 150%) the window starts as large as the screen lets it.
    const QSize room = roomOnScreen(*this);
    if (width() > room.width() || height() > room.height()) {
        resize(size().boundedTo(room).expandedTo(minimumSize()));
        centreOnMainWindow(*this);
    } else {
        // Wherever the desktop put it, its title bar and buttons are on the screen.
        keepOnScreen(*this);
    }
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // ButtonConfigura and ButtonAutoNum keep to the right edge; the grid grows on all sides.
    ButtonConfigura->move(width() - kRightColumn, 8);
    ButtonAutoNum->move(width() - kRightColumn, 33);
    // Right-aligned with "Configura" above it.
    ButtonVerifica->move(
        width() - kRightColumn + ButtonConfigura->width() - ButtonVerifica->width(), 33);
    Griglia->setGeometry(8, 67, width() - 16, height() - 72);
    placeExportFolder();
}

void TFormMain::setFollowUpEnabled(bool on) {
    ButtonEsporta->setEnabled(on);
    ButtonAutoNum->setEnabled(on);
    ButtonEsportaExcel->setEnabled(on);
}

void TFormMain::showExportFolder() {
    LabelCartella->setText(QString::fromStdString(dm_.configurazione->CartellaEsportazione()));
    placeExportFolder();
}

void TFormMain::placeExportFolder() {
    // As wide as the path, up to the first button after it on its row ("Verifica
    // esportazione…" at the right edge); a longer one loses its middle on screen and shows
    // whole in its tooltip.
    int right = width() - kLabelGap;
    for (const QWidget* b : {ButtonAutoNum, ButtonEsportaExcel, ButtonVerifica})
        if (!b->isHidden() && b->x() > LabelCartella->x())
            right = std::min(right, b->x() - kLabelGap);
    const QSize hint = LabelCartella->sizeHint();
    LabelCartella->resize(std::max(0, std::min(hint.width() + 4, right - LabelCartella->x())),
                          hint.height());
    LabelCartella->setToolTip(LabelCartella->text());
}

bool TFormMain::readRange(TDateTime& dal, TDateTime& al) {
    for (DateField* d : {DateTimePickerDal, DateTimePickerAl}) {
        const QString why = d->problem();
        if (why.isEmpty())
            continue;
        uiPrompts().showError(this, why);
        // Back to the date to correct, all of it selected.
        d->setFocus(Qt::OtherFocusReason);
        d->lineEdit()->selectAll();
        return false;
    }
    dal = fromQDate(DateTimePickerDal->date());
    al = fromQDate(DateTimePickerAl->date());
    return true;
}

void TFormMain::askToStop(bool closing) {
    if (!busy_ || stopWanted_)
        return;
    const QString what = writing_ ? QStringLiteral("La scrittura dei file di esportazione")
                                  : QStringLiteral("La lettura dei movimenti");
    const QString question =
        closing ? QStringLiteral("%1 è in corso. Interromperla e chiudere il programma?").arg(what)
                : QStringLiteral("%1 è in corso. Interromperla?").arg(what);
    // No keeps the command running, and the window open.
    if (!uiPrompts().confirm(this, question, DefaultAnswer::No))
        return;
    stopWanted_ = true;
    closeWanted_ = closing;
}

void TFormMain::closeEvent(QCloseEvent* e) {
    if (!busy_) {
        QWidget::closeEvent(e);
        return;
    }
    // The command that runs ends first, cleanly; the window closes after it.
    e->ignore();
    askToStop(true);
}

QString TFormMain::runCommand(const std::function<void()>& command, const QString& progressTitle,
                              bool writing) {
    if (busy_)
        return {};
    busy_ = true;
    writing_ = writing;
    stopWanted_ = false;
    closeWanted_ = false;
    QString error;
    try {
        Griglia->postPendingEdits();
        if (progressTitle.isEmpty()) {
            command();
        } else {
            // The progress box is not modal (the close button of the window must be heard):
            // the window's controls take no input until the command is over.
            for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!c->isWindow() && c->isEnabled()) {
                    c->setEnabled(false);
                    disabledForCommand_ << c;
                }
            }
            ProgressOperator progress(dm_, this, progressTitle,
                                      writing ? ProgressOperator::Kind::Writing
                                              : ProgressOperator::Kind::Reading);
            progress.setInterruption([this] { return stopWanted_; }, [this] { askToStop(false); },
                                     writing ? "Scrittura dei file interrotta dall'operatore: "
                                               "i file già scritti sono completi, gli altri "
                                               "sono rimasti come erano. Premere «Esporta» "
                                               "per scriverli tutti."
                                             : "Lettura interrotta dall'operatore: le schede "
                                               "mostrano solo i movimenti letti fino "
                                               "all'interruzione. Premere «Genera» per "
                                               "leggerli tutti.");
            command();
        }
    } catch (const EDatabaseError& e) {
        error = databaseErrorText(e);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
        if (error.isEmpty())
            error = QStringLiteral("Errore");
    } catch (...) {
        error = QStringLiteral("Errore sconosciuto");
    }
    for (const QPointer<QWidget>& c : std::as_const(disabledForCommand_))
        if (c)
            c->setEnabled(true);
    disabledForCommand_.clear();
    busy_ = false;
    return error;
}

void TFormMain::GeneraClick() {
    if (busy_)
        return;
    TDateTime dal, al;
    if (!readRange(dal, al))
        return;
    // A new reading replaces the rows, and with them every correction made in the grid.
    Griglia->postPendingEdits();
    if (const int corrections = Griglia->editedCells(); corrections > 0) {
        const QString question =
            QStringLiteral("Nella griglia %1. «Genera» rilegge i movimenti dai database e le "
                           "correzioni andranno perse. Continuare?")
                .arg(corrections == 1
                         ? QStringLiteral("c'è 1 valore corretto a mano")
                         : QStringLiteral("ci sono %1 valori corretti a mano").arg(corrections));
        if (!uiPrompts().confirm(this, question, DefaultAnswer::No))
            return;
    }
    Griglia->clearEdits();
    // Until this reading is complete, nothing of the grid is exportable.
    setFollowUpEnabled(false);
    // Settings that would export somewhere wrong are refused before anything is read.
    bool letto = true;
    QString error = runCommand(
        [&] {
            ControllaImpostazioni(*dm_.configurazione, false);
            for (const std::string& avviso : AvvisiImpostazioni(*dm_.configurazione))
                dm_.operatore().showMessage(avviso);
            letto = dm_.estrai(dal, al);
        },
        QStringLiteral("Genera"));
    // Declined (days already exported): nothing was read, and the rows of an earlier reading
    // go, so that no "Esporta" writes them instead.
    if (error.isEmpty() && !letto) {
        svuotaGriglia();
        return;
    }
    // Stopped before a movement was read: the tabs are empty, not partly filled.
    if (!error.isEmpty() && stopWanted_ && grigliaVuota())
        error = QStringLiteral("Lettura interrotta dall'operatore prima che un movimento fosse "
                               "letto: le schede sono vuote. Premere «Genera» per leggere i "
                               "movimenti.");
    const bool saltati =
        !dm_.connessioni.listDB.empty() && dm_.estratto &&
        dm_.estratto->databaseSaltati == static_cast<int>(dm_.connessioni.listDB.size());
    // Only a complete reading of every database can be exported.
    setFollowUpEnabled(error.isEmpty() && !dm_.connessioni.listDB.empty() && dm_.estratto &&
                       !saltati);
    // Totals and codes shown whole: a clipped one reads as another value.
    Griglia->fitColumns();
    if (closeWanted_) {
        // Stopped to close the window: nothing more to say.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Unlike a silent failure, the operator learns why nothing came.
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
    else if (saltati)
        uiPrompts().showWarning(
            this,
            QStringLiteral("Nessun movimento letto: %1 lasciato fuori (pagamenti non "
                           "associati a fatture), quindi non c'è niente da esportare e i "
                           "file della cartella restano quelli dell'esportazione "
                           "precedente. Per leggerli ugualmente premere di nuovo "
                           "«Genera» e rispondere «Sì» alla domanda sui pagamenti.")
                .arg(dm_.connessioni.listDB.size() == 1 ? QStringLiteral("il database è stato")
                                                        : QStringLiteral("ogni database è stato")));
}

bool TFormMain::grigliaVuota() const {
    for (int i = 0; i < Griglia->viewCount(); ++i) {
        const TMemTable& t = Griglia->view(i)->table();
        if (t.Active() && t.RecordCount() > 0)
            return false;
    }
    return true;
}

void TFormMain::svuotaGriglia() {
    for (int i = 0; i < Griglia->viewCount(); ++i) {
        TMemTable& t = Griglia->view(i)->table();
        t.Close();
        t.Open();
    }
    dm_.estratto.reset();
    setFollowUpEnabled(false);
}

void TFormMain::ConfiguraClick() {
    const QString error = runCommand([this] {
        TConfigDlg dlg(this);
        dlg.Config = dm_.configurazione.get();
        dlg.exec();
    });
    showExportFolder();
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::EsportaClick() {
    if (busy_)
        return;
    TDateTime dal, al;
    if (!readRange(dal, al))
        return;
    std::optional<EsportazioneScritta> scritta;
    std::optional<std::pair<std::string, int>> daCorreggere;
    QString error = runCommand(
        [&] {
            ControllaImpostazioni(*dm_.configurazione, false);
            // Every export of days already exported asks, a second one from this window
            // too: "No" writes nothing.
            if (dm_.estratto && !ConfermaPeriodoNonEsportato(dm_, dm_.estratto->periodo.dal,
                                                             dm_.estratto->periodo.al))
                return;
            try {
                scritta = dm_.esporta();
            } catch (const ERigaDaCorreggere& e) {
                daCorreggere.emplace(e.tabella(), e.riga());
                throw;
            }
        },
        QStringLiteral("Esporta"), true);
    if (closeWanted_) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The refused row is on screen, selected, behind the message that says what is wrong.
    if (daCorreggere)
        showRow(daCorreggere->first, daCorreggere->second);
    // Declined (nothing to export): no file changed, so nothing "terminated" either.
    if (error.isEmpty() && scritta)
        error = runCommand([this, &scritta] {
            dm_.operatore().showReport("Esportazione Terminata", scritta->testoRiepilogo,
                                       dm_.configurazione->CartellaEsportazione());
        });
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::showRow(const std::string& tabella, int riga) {
    for (int i = 0; i < Griglia->viewCount(); ++i) {
        GridView* v = Griglia->view(i);
        if (v->table().name() != tabella)
            continue;
        Griglia->setActiveView(i);
        v->setCurrentTableRow(riga);
        v->tableView()->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TFormMain::AutoNumClick() {
    const QString error = runCommand([this] { dm_.AutoNumerazione(); });
    // The new numbers are in the deposits' tab: wide enough for them too.
    Griglia->fitColumns();
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::EsportaExcelClick() {
    const QString error =
        runCommand([this] { EsportaGrigliaExcel(*Griglia, *dm_.configurazione, dm_.operatore()); });
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::VerificaClick() {
    const QString error = runCommand([this] { VerificaEsportazione(this, dm_); });
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::CartellaClick() {
    const QString picked = uiPrompts().existingDirectory(this, LabelCartella->text());
    if (!picked.isEmpty()) {
        LabelCartella->setText(QDir::toNativeSeparators(picked));
        placeExportFolder();
    }
    dm_.configurazione->setCartellaEsportazione(LabelCartella->text().toStdString());
}

} // namespace ledrix
