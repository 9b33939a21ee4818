#include "widgets/MessageBox.h"

#include "widgets/Placement.h"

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
        setFixedSize(title, height());
    centreOnMainWindow(*this);
}

} // namespace ledrix
