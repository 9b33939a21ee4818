#pragma once

#include <QApplication>

class QTranslator;

namespace ledrix {

// The application object with the program's general error handler: an exception that
// reaches the event loop is shown in a message box with its text, and the program goes on.
class LedrixApplication : public QApplication {
    Q_OBJECT
public:
    LedrixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts (message-box buttons, pickers, input dialog) in Italian. Returns the
// installed translator (owned by `app`), or null when the translation is not on the system.
QTranslator* installItalianTranslation(QCoreApplication& app);

// Shows the text of the exception being handled (call from inside a catch block).
void showCurrentException();

} // namespace ledrix
