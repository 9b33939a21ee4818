#include "widgets/MessageBox.h"

#include "widgets/Placement.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace ledrix {

void MessageBox::showEvent(QShowEvent* e) {
    QMessageBox::showEvent(e); // sizes the box to its text
    // The title bar holds the title, the icon and the close button beside it.
    const int buttons = 4 * std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                                     fontMetrics().height());
    QFont bold = font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(windowTitle()) + buttons;
    if (width() < title)
        setFixedSize(std::min(title, roomOnScreen(*this).width()), height());
    fitOnScreen();
    centreOnMainWindow(*this);
}

void MessageBox::fitOnScreen() {
    const QSize room = roomOnScreen(*this);
    if (width() <= room.width() && height() <= room.height())
        return;
    // Taller than the screen: the box takes the screen's width first, so that the text
    // needs as few lines as it can; what is still too tall scrolls.
    const int w = height() > room.height() ? room.width() : std::min(width(), room.width());
    QLayout* l = layout();
    if (!l) {
        setFixedSize(size().boundedTo(room));
        return;
    }
    l->activate();
    int h = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalMinimumSize().height();
    if (h > room.height()) {
        scrollText();
        h = room.height();
    }
    setFixedSize(w, h);
}

void MessageBox::scrollText() {
    if (scroll_)
        return;
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !layout())
        return;
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("TestoScorrevole"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QLayoutItem* old = layout()->replaceWidget(label, area);
    if (!old) {
        delete area;
        return;
    }
    delete old;
    area->setWidget(label);
    // The box is already on its way to the screen: the new area is shown with it.
    area->show();
    scroll_ = area;
}

} // namespace ledrix
