/*
 * Sets up the window program's application object and its error handling: Italian default locale,
 * Qt's Italian texts, and a notify override that catches any exception thrown while an event is
 * delivered and shows its text through showCurrentException.
 */
#include "app/LedrixApplication.h"

#include "widgets/UiPrompts.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

namespace ledrix {

LedrixApplication::LedrixApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Ledrix Export"));
    // Calendars, dates in the pickers and number entry are Italian whatever the system's.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

bool LedrixApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    // Reached only after an exception: the event counts as not handled and the loop goes on.
    return false;
}

QTranslator* installItalianTranslation(QCoreApplication& app) {
    auto* qtbase = new QTranslator(&app);
    if (!qtbase->load(QStringLiteral("qtbase_it"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(qtbase)) {
        // A translator that failed to load or install is deleted here, and the caller gets null.
        delete qtbase;
        return nullptr;
    }
    return qtbase;
}

void showCurrentException() {
    QString text;
    try {
        // Rethrows the exception being handled to read its text; with none active, this calls
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        text = QString::fromStdString(e.what());
    } catch (...) {
        text = QStringLiteral("Errore sconosciuto");
    }
    uiPrompts().showError(QApplication::activeWindow(), text);
}

} // namespace ledrix
