#pragma once

class QSize;
class QWidget;

namespace ledrix {

// The main window that `w` belongs to: the outermost window above it (itself when it has no
// parent). Boxes are placed over it, not over a progress box or a dialog in between.
QWidget* mainWindowOf(QWidget* w);

// Puts a top-level window in the middle of the main window it belongs to, or of its screen
// when it belongs to none, and keeps it whole inside the screen.
void centreOnMainWindow(QWidget& window);

// Moves a top-level window, its frame included, inside the free area of its screen when any
// part of it lies outside (the title bar above the screen first of all); its size stays.
void keepOnScreen(QWidget& window);

// Centres `window` over its main window each time it is shown (for dialog classes that are not
// ours, whose size is known before they show).
void centreWhenShown(QWidget& window);

// The largest size the window may take on its screen, its frame (title bar, borders) left
// out, so that the whole window and its buttons stay on the screen.
QSize roomOnScreen(const QWidget& window);

} // namespace ledrix
