#pragma once

#include <QApplication>

namespace ledrix {

// The application object with the program's general error handler: an exception that
// reaches the event loop is shown in a message box with its text, and the program goes on.
class LedrixApplication : public QApplication {
    Q_OBJECT
public:
    LedrixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own texts (message-box buttons, pickers) in Italian; false when the translation
    // is not installed.
    bool installItalianTranslation();
};

// Shows the text of the exception being handled (call from inside a catch block).
void showCurrentException();

} // namespace ledrix
