#include "widgets/TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

#include <cmath>

namespace ledrix {

namespace {
// QLineEdit keeps this much room left and right of its text (QLineEditPrivate).
constexpr int kLineEditTextMargin = 2;
// The text cursor at the end of the text.
constexpr int kCursorWidth = 1;
} // namespace

int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int lineEditWidthFor(const QLineEdit& edit, const QString& text) {
    const QMargins tm = edit.textMargins();
    const QMargins cm = edit.contentsMargins();
    const int w = textWidth(edit.font(), text) + 2 * kLineEditTextMargin + kCursorWidth +
                  tm.left() + tm.right() + cm.left() + cm.right();
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit);
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, edit.fontMetrics().height()), &edit)
        .width();
}

int cellTextPadding(const QTableView& view) {
    // The item delegate keeps this margin on each side of the text (QCommonStyle), and the
    // grid line takes one pixel of the column.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return 2 * margin + (view.showGrid() ? 1 : 0);
}

} // namespace ledrix
