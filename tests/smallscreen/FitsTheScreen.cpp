/*
 * Checks with GoogleTest that a shown window lies on its screen and that its closing buttons are
 * within reach. expectFitsTheScreen tests the frame and the layout size, then hands each visible
 * button with a wanted caption to expectInSight, which scrolls every enclosing scroll area to it
 * before measuring. closingButtonsOf gives the captions for windows that Qt lays out itself.
 */
#include "smallscreen/FitsTheScreen.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <gtest/gtest.h>

namespace ledrix::test {

namespace {

QString caption(const QAbstractButton& b) {
    // Drops every '&' so that a mnemonic caption such as "&Annulla" compares equal to "Annulla".
    return QString(b.text()).remove(QLatin1Char('&'));
}

// Formats as "x,y wxh", e.g. "0,0 683x512", for failure messages.
std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

void expectInSight(QAbstractButton& b, QWidget& window) {
    SCOPED_TRACE(caption(b).toStdString());
    // Scrolls first, because a button below a scroll area's viewport would otherwise fail the
    // checks below.
    for (QWidget* p = b.parentWidget(); p && p != &window; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(&b);
    EXPECT_TRUE(b.isVisible());
    const QRect inWindow(b.mapTo(&window, QPoint(0, 0)), b.size());
    EXPECT_TRUE(window.rect().contains(inWindow))
        << text(inWindow) << " in " << text(window.rect());
    // Nothing around it (a scroll area's edge, the window's) hides a part of it.
    EXPECT_EQ(b.visibleRegion().boundingRect(), b.rect());
}

} // namespace

QStringList closingButtonsOf(const QWidget& window) {
    QStringList captions;
    // A message box reports all its buttons, visible or not; other windows report only the visible
    // ones of the first button box found among their descendants.
    if (const auto* box = qobject_cast<const QMessageBox*>(&window)) {
        for (const QAbstractButton* b : box->buttons())
            captions << caption(*b);
        return captions;
    }
    if (const auto* buttons = window.findChild<QDialogButtonBox*>())
        for (const QAbstractButton* b : buttons->buttons())
            if (b->isVisibleTo(&window))
                captions << caption(*b);
    return captions;
}

void expectFitsTheScreen(QWidget& window, const QStringList& closers, const QString& what) {
    SCOPED_TRACE(what.toStdString());
    // ASSERT ends this function on failure, since nothing below means anything for a hidden
    // window.
    ASSERT_TRUE(window.isVisible());
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << "frame " << text(window.frameGeometry()) << ", screen " << text(area);
    if (window.layout()) {
        const QSize least = window.layout()->totalMinimumSize();
        EXPECT_GE(window.width(), least.width());
        EXPECT_GE(window.height(), least.height());
    }
    const QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
    // With no closers asked for, there is nothing to reach, so this check passes.
    bool wayOut = closers.isEmpty();
    for (const QString& wanted : closers) {
        bool found = false;
        // Every visible button with the caption is checked, not just the first; a caption with no
        // such button adds a failure.
        for (QAbstractButton* b : buttons) {
            if (caption(*b) != wanted || !b->isVisibleTo(&window))
                continue;
            found = true;
            expectInSight(*b, window);
            // "Salva" waits for a name; "Annulla" is always there.
            wayOut = wayOut || b->isEnabled();
        }
        if (!found)
            ADD_FAILURE() << "no button \"" << wanted.toStdString() << "\"";
    }
    EXPECT_TRUE(wayOut) << "every closing button is disabled";
}

} // namespace ledrix::test
