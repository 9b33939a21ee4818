#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace ledrix::test {

// Watches the screen while the window runs a command, as the clerk would: each window that
// appears besides `main` (the progress box, each dialog, each question) is handed once to
// `look`, and the modal one in front to `answer`, so that the command goes on. A modal
// window that `answer` leaves open is closed, so that no test can wait for ever.
class Inspector {
public:
    Inspector(QWidget& main, std::function<void(QWidget&)> look,
              std::function<void(QWidget&)> answer);

    // Titles of the windows looked at, in the order they came.
    QStringList seen;

private:
    void tick();

    QWidget& main_;
    std::function<void(QWidget&)> look_;
    std::function<void(QWidget&)> answer_;
    std::vector<QPointer<QWidget>> looked_;
    QTimer timer_;
};

} // namespace ledrix::test
