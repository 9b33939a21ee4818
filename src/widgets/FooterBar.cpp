/*
 * Paints one right-aligned text under each visible column of a table view, placed where that
 * column stands on screen, and asks the text callback for every column on every paint. The bar
 * keeps no texts of its own. The header's resize, move and geometry signals and the horizontal
 * scroll bar only schedule a repaint, and each paint reads the positions from the header again.
 */
#include "widgets/FooterBar.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace ledrix {

FooterBar::FooterBar(QTableView* view, std::function<QString(int)> text, QWidget* parent)
    : QWidget(parent), view_(view), text_(std::move(text)) {
    QHeaderView* h = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(h, &QHeaderView::sectionResized, this, repaint);
    connect(h, &QHeaderView::sectionMoved, this, repaint);
    connect(h, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize FooterBar::sizeHint() const {
    // The height is one line of the font plus 8 pixels; the width of 100 is only a hint, since the
    // bar stretches horizontally.
    return {100, fontMetrics().height() + 8};
}

void FooterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    p.drawLine(rect().topLeft(), rect().topRight());
    p.setPen(palette().windowText().color());
    const QHeaderView* h = view_->horizontalHeader();
    // sectionViewportPosition is measured in the viewport and already allows for scrolling. Adding
    // the viewport's left edge within the view lines each text up with its column.
    const int origin = view_->viewport()->geometry().left();
    for (int col = 0; col < h->count(); ++col) {
        if (h->isSectionHidden(col))
            continue;
        const QString t = text_(col);
        if (t.isEmpty())
            continue;
        const QRect cell(origin + h->sectionViewportPosition(col), 0, h->sectionSize(col),
                         height());
        // The padding is split evenly between the two sides: 3 pixels each with kTextPadding at 6.
        p.drawText(cell.adjusted(kTextPadding / 2, 0, -kTextPadding / 2, 0),
                   Qt::AlignRight | Qt::AlignVCenter, t);
    }
}

} // namespace ledrix
