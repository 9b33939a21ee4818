/*
 * Polls the top-level windows every 10 ms from a timer, which also fires inside the nested event
 * loops of modal dialogs. New windows go once to look_, and the active modal one goes to answer_;
 * the modal window is closed if answer_ leaves it up.
 */
#include "smallscreen/Inspector.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace ledrix::test {

Inspector::Inspector(QWidget& main, std::function<void(QWidget&)> look,
                     std::function<void(QWidget&)> answer)
    : main_(main), look_(std::move(look)), answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(10);
}

void Inspector::tick() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &main_ || !w->isVisible() || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::Popup)
            continue;
        // QPointer entries turn null when their window is destroyed, so a later window at the same
        // address is not taken for one already seen.
        const bool known = std::any_of(looked_.begin(), looked_.end(),
                                       [w](const QPointer<QWidget>& p) { return p == w; });
        if (known)
            continue;
        looked_.emplace_back(w);
        seen << w->windowTitle();
        look_(*w);
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    answer_(*modal);
    if (modal->isVisible() && QApplication::activeModalWidget() == modal)
        modal->close();
}

} // namespace ledrix::test
