/*
 * A plain-text label that acts as a button. A left-button release inside it, or Return, Enter,
 * Space or F4, emits clicked. Painting replaces QLabel's own, drawing the middle-elided text and a
 * focus frame while focused.
 */
#include "app/ClickableLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace ledrix {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    // StrongFocus lets Tab and clicks give the label focus, so keyPressEvent receives the keys.
    // PlainText keeps a path from being read as markup.
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
}

QString ClickableLabel::shownText() const {
    // Two pixels narrower than the contents, to match the one-pixel inset on each side in
    // paintEvent.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width() - 2);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Emitted only when released inside the label, so dragging off before release cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void ClickableLabel::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
        emit clicked();
        // Returns without passing the key to QLabel, so it is consumed.
        return;
    default:
        QLabel::keyPressEvent(e);
    }
}

void ClickableLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect().adjusted(1, 0, -1, 0);
    style()->drawItemText(&p, r, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          shownText(), foregroundRole());
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = contentsRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

} // namespace ledrix
