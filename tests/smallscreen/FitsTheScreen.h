#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ledrix::test {

// A window that fits the screen: its frame lies whole inside the screen's available area,
// its layout has the room it needs (nothing squeezed under its minimum), and every button
// captioned as in `closers` ("OK", "Annulla" ...) is shown whole and within reach, the scroll
// area that holds it scrolled to it, one of them at least enabled. `what` names the window in
// the failures.
void expectFitsTheScreen(QWidget& window, const QStringList& closers, const QString& what);

// The captions of the buttons that close a message box, a file dialog or an input dialog
// (those Qt lays out itself); empty for other windows.
QStringList closingButtonsOf(const QWidget& window);

} // namespace ledrix::test
