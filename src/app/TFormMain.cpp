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
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"
#include "widgets/UiPrompts.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <exception>

namespace ledrix {

namespace {

// "Configura" and "Auto Num." stand this far from the right edge.
constexpr int kRightColumn = 83;

QDate toQDate(TDateTime d) {
    const auto ymd = d.decodeDate();
    return QDate(ymd.year, ymd.month, ymd.day);
}

TDateTime fromQDate(const QDate& d) {
    return TDateTime::fromDate(d.year(), d.month(), d.day());
}

// A database error tells the operator what to check, unless its text already does.
QString withDatabaseHint(QString text) {
    if (text.contains(QStringLiteral("ontrollare")))
        return text;
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    return text + QStringLiteral("Controllare in config.ini il percorso del database, il server, "
                                 "l'utente e la password.");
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

QDateEdit* picker(QWidget* parent, const char* name, int x, int y) {
    auto* p = new QDateEdit(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    p->setGeometry(x, y, 90, 21);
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

    Button1 = button(this, "Button1", "Genera", 7, 8);
    Label1 = label(new QLabel(this), "Label1", "Dal", 97, 13);
    DateTimePickerDal = picker(this, "DateTimePickerDal", 118, 8);
    Label2 = label(new QLabel(this), "Label2", "Al", 217, 13);
    DateTimePickerAl = picker(this, "DateTimePickerAl", 232, 8);
    Button2 = button(this, "Button2", "Configura", 534, 8);
    Button3 = button(this, "Button3", "Esporta", 8, 33);
    Label4 = label(new QLabel(this), "Label4", "Esporta in", 97, 36, true);
    Label3 =
        static_cast<ClickableLabel*>(label(new ClickableLabel(this), "Label3", "", 168, 36, true));
    Label3->setCursor(Qt::PointingHandCursor);
    Button5 = button(this, "Button5", "Esporta Excel", 231, 33);
    Button4 = button(this, "Button4", "Auto Num.", 534, 33);
    // Any export folder, also one received from elsewhere: enabled from the start.
    Button6 = button(this, "Button6", "Verifica esportazione…", 0, 33);
    Button6->resize(std::max(75, Button6->sizeHint().width()), 25);

    cxGrid1 = new ReviewGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    for (const ViewDef& def : mainGridViews(dm))
        cxGrid1->addView(def);
    connect(cxGrid1, &ReviewGrid::errorRaised, this,
            [this](const QString& m) { uiPrompts().showError(this, m); });

    // Nothing in the program shows these two.
    Button4->hide();
    Button5->hide();
    setFollowUpEnabled(false);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Label3, &ClickableLabel::clicked, this, [this] { Label3Click(); });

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

void TFormMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Button2 and Button4 keep to the right edge; the grid grows on all sides.
    Button2->move(width() - kRightColumn, 8);
    Button4->move(width() - kRightColumn, 33);
    // Right-aligned with "Configura" above it.
    Button6->move(width() - kRightColumn + Button2->width() - Button6->width(), 33);
    cxGrid1->setGeometry(8, 67, width() - 16, height() - 72);
}

void TFormMain::setFollowUpEnabled(bool on) {
    Button3->setEnabled(on);
    Button4->setEnabled(on);
    Button5->setEnabled(on);
}

void TFormMain::showExportFolder() {
    Label3->setText(QString::fromStdString(dm_.configurazione->CartellaEsportazione()));
    Label3->adjustSize();
}

QString TFormMain::runCommand(const std::function<void()>& command, const QString& progressTitle,
                              bool writing) {
    if (busy_)
        return {};
    busy_ = true;
    QString error;
    try {
        cxGrid1->postPendingEdits();
        if (progressTitle.isEmpty()) {
            command();
        } else {
            ProgressOperator progress(dm_, this, progressTitle,
                                      writing ? ProgressOperator::Kind::Writing
                                              : ProgressOperator::Kind::Reading);
            command();
        }
    } catch (const EDatabaseError& e) {
        error = withDatabaseHint(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
        if (error.isEmpty())
            error = QStringLiteral("Errore");
    } catch (...) {
        error = QStringLiteral("Errore sconosciuto");
    }
    busy_ = false;
    return error;
}

void TFormMain::Button1Click() {
    if (busy_)
        return;
    const TDateTime dal = fromQDate(DateTimePickerDal->date());
    const TDateTime al = fromQDate(DateTimePickerAl->date());
    // Settings that would export somewhere wrong are refused before anything is read.
    bool letto = true;
    const QString error = runCommand(
        [&] {
            ControllaImpostazioni(*dm_.configurazione, false);
            for (const std::string& avviso : AvvisiImpostazioni(*dm_.configurazione))
                dm_.operatore().showMessage(avviso);
            letto = dm_.EstraiDati(1, dal, al);
        },
        QStringLiteral("Genera"));
    // Declined (days already exported): nothing was read, the window stays as it was.
    if (error.isEmpty() && !letto)
        return;
    setFollowUpEnabled(error.isEmpty());
    // Totals and codes shown whole: a clipped one reads as another value.
    cxGrid1->fitColumns();
    // Unlike a silent failure, the operator learns why nothing came.
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::Button2Click() {
    const QString error = runCommand([this] {
        TConfigDlg dlg(this);
        dlg.Config = dm_.configurazione.get();
        dlg.exec();
    });
    showExportFolder();
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::Button3Click() {
    if (busy_)
        return;
    const TDateTime dal = fromQDate(DateTimePickerDal->date());
    const TDateTime al = fromQDate(DateTimePickerAl->date());
    bool written = false;
    QString error = runCommand(
        [&] {
            ControllaImpostazioni(*dm_.configurazione, false);
            written = dm_.EstraiDati(2, dal, al);
        },
        QStringLiteral("Esporta"), true);
    // Declined (nothing to export): no file changed, so nothing "terminated" either.
    if (error.isEmpty() && written)
        error = runCommand([this] {
            dm_.operatore().showReport("Esportazione Terminata", dm_.testoRiepilogo,
                                       dm_.configurazione->CartellaEsportazione());
        });
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::Button4Click() {
    const QString error = runCommand([this] { dm_.AutoNumerazione(); });
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::Button5Click() {
    const QString error =
        runCommand([this] { EsportaGrigliaExcel(*cxGrid1, *dm_.configurazione, dm_.operatore()); });
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::Button6Click() {
    const QString error = runCommand([this] { VerificaEsportazione(this, dm_); });
    if (!error.isEmpty())
        uiPrompts().showError(this, error);
}

void TFormMain::Label3Click() {
    const QString picked = uiPrompts().existingDirectory(this, Label3->text());
    if (!picked.isEmpty()) {
        Label3->setText(QDir::toNativeSeparators(picked));
        Label3->adjustSize();
    }
    dm_.configurazione->setCartellaEsportazione(Label3->text().toStdString());
}

} // namespace ledrix
