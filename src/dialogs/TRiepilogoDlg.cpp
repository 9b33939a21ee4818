/*
 * Shows a read-only report in a fixed-width font, with buttons that open the report's folder and
 * print it. The constructor sizes the window from the text. ApriCartellaClick goes through the
 * replaceable apriCartella function and reports a failure. StampaClick asks for a printer and
 * passes it to stampaSu, which prints the document documentoDiStampa lays out with the window
 * title above the text.
 */
#include "dialogs/TRiepilogoDlg.h"

#include "widgets/UiPrompts.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace ledrix {

namespace {

// The system's fixed-pitch font, kept at its default size when punti is 0 or less.
QFont caratterePasso(int punti = 0) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (punti > 0)
        f.setPointSize(punti);
    return f;
}

} // namespace

std::function<bool(const QString&)>& TRiepilogoDlg::apriCartella() {
    // A function-local static, built on the first call and shared by every dialog, so assigning
    // through the returned reference changes what every later click calls.
    static std::function<bool(const QString&)> apri = [](const QString& folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    return apri;
}

TRiepilogoDlg::TRiepilogoDlg(const QString& title, const QString& text, const QString& folder,
                             QWidget* parent)
    : QDialog(parent), folder_(folder) {
    setObjectName(QStringLiteral("RiepilogoDlg"));
    setWindowTitle(title);

    Testo = new QPlainTextEdit(this);
    Testo->setObjectName(QStringLiteral("Testo"));
    Testo->setReadOnly(true);
    Testo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Testo->setFont(caratterePasso());
    Testo->setPlainText(text);

    auto* buttons = new QDialogButtonBox(this);
    ButtonApriCartella =
        buttons->addButton(QStringLiteral("Apri cartella"), QDialogButtonBox::ActionRole);
    ButtonApriCartella->setObjectName(QStringLiteral("ButtonApriCartella"));
    // Disabled for an empty folder or one missing when the dialog is built; the check is not
    // repeated later.
    ButtonApriCartella->setEnabled(!folder.isEmpty() && QDir(folder).exists());
    ButtonStampa = buttons->addButton(QStringLiteral("Stampa"), QDialogButtonBox::ActionRole);
    ButtonStampa->setObjectName(QStringLiteral("ButtonStampa"));
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(ButtonApriCartella, &QPushButton::clicked, this, [this] { ApriCartellaClick(); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { StampaClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Testo);
    layout->addWidget(buttons);

    // Wide enough for the longest line, never wider than the screen.
    const QFontMetrics fm(Testo->font());
    // Starts from the width of 80 zeros, so a report of short lines still opens at that width.
    int larghezza = fm.horizontalAdvance(QString(80, QLatin1Char('0')));
    for (const QString& riga : text.split(QLatin1Char('\n')))
        larghezza = std::max(larghezza, fm.horizontalAdvance(riga));
    // The height is 34 lines at the font's line spacing, whatever the number of lines in the text;
    // a line spacing of 16 pixels gives 544.
    QSize size(larghezza + 60, 34 * fm.lineSpacing());
    // The parent's screen, else the primary screen; when neither is available the size is left
    // unbounded.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void TRiepilogoDlg::ApriCartellaClick() {
    // The stored function returns false when the folder could not be opened, and only then is the
    // error shown.
    if (!apriCartella()(folder_))
        uiPrompts().showError(this, QStringLiteral("Impossibile aprire la cartella ") + folder_ +
                                        QStringLiteral(": aprirla dal gestore dei file."));
}

void TRiepilogoDlg::StampaClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Stampa"));
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() == QDialog::Accepted)
        stampaSu(printer);
}

std::unique_ptr<QTextDocument> TRiepilogoDlg::documentoDiStampa(QPrinter& printer) const {
    auto document = std::make_unique<QTextDocument>();
    // The window title, a blank line, then the report, so the printed page names its report.
    const QString testo = windowTitle() + QStringLiteral("\n\n") + Testo->toPlainText();
    // Laid out on the printer's own page, so that what fits here fits on paper.
    document->documentLayout()->setPaintDevice(&printer);
    // Device pixels, the same units the printer-bound font metrics below measure in.
    const QRectF pagina = printer.pageRect(QPrinter::DevicePixel);
    document->setPageSize(pagina.size());
    // A table's columns hold only on whole lines: from 8 points down to 5 until the widest
    // line fits the page.
    const qreal spazio = pagina.width() - 2 * document->documentMargin();
    QFont carattere = caratterePasso(8);
    // Tries 8, 7.5, 7 … down to 5 points, seven sizes; when even 5 points is too wide, the font
    // stays at 5 points.
    for (qreal punti = 8; punti >= 5; punti -= 0.5) {
        carattere.setPointSizeF(punti);
        // Measured on the printer, so the widths are in its device pixels and compare directly
        // with spazio.
        const QFontMetricsF fm(carattere, &printer);
        qreal larghezza = 0;
        for (const QString& riga : testo.split(QLatin1Char('\n')))
            larghezza = std::max(larghezza, fm.horizontalAdvance(riga));
        // Stops at the first size whose widest line is strictly narrower than the space.
        if (larghezza < spazio)
            break;
    }
    document->setDefaultFont(carattere);
    document->setPlainText(testo);
    return document;
}

void TRiepilogoDlg::stampaSu(QPrinter& printer) const {
    // The document is a temporary that lives only until print returns.
    documentoDiStampa(printer)->print(&printer);
}

} // namespace ledrix
