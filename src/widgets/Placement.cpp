#include "widgets/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace ledrix {

namespace {

const QScreen* screenOf(const QWidget& w) {
    if (const QScreen* s = w.screen())
        return s;
    return QGuiApplication::primaryScreen();
}

// The frame around the client area: the real one once the window manager has framed the
// window, otherwise a title bar and borders as most desktops draw them.
QMargins frameOf(const QWidget& w) {
    const QRect frame = w.frameGeometry(), client = w.geometry();
    if (frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    const int title = std::max(w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w),
                               2 * w.fontMetrics().height());
    return {4, title + 4, 4, 4};
}

class CentreOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
                centreOnMainWindow(*w);
        return false;
    }
};

} // namespace

QWidget* mainWindowOf(QWidget* w) {
    QWidget* top = w ? w->window() : nullptr;
    while (top && top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

void centreOnMainWindow(QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QWidget* main = window.parentWidget() ? mainWindowOf(window.parentWidget()) : nullptr;
    const QPoint centre =
        main && main->isVisible() ? main->frameGeometry().center() : area.center();
    const QMargins m = frameOf(window);
    const QSize outer = window.size().grownBy(m);
    QPoint topLeft = centre - QPoint(outer.width() / 2, outer.height() / 2);
    // Whole on the screen, the title bar first when the window is too big anyway.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
    // move() places the frame's corner of a top-level window.
    window.move(topLeft);
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry() != window.geometry()
                            ? window.frameGeometry()
                            : window.geometry().marginsAdded(frameOf(window));
    QPoint topLeft = frame.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
    // move() places the frame's corner of a top-level window.
    if (topLeft != frame.topLeft())
        window.move(topLeft);
}

void centreWhenShown(QWidget& window) {
    window.installEventFilter(new CentreOnShow(&window));
}

QSize roomOnScreen(const QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size().shrunkBy(frameOf(window));
}

} // namespace ledrix
