#pragma once

class QWidget;

namespace ledrix {

// Puts a top-level window in the middle of the available area of its screen (Qt centres a
// dialog over its parent, which may be a progress box at the edge of the window).
void centreOnScreen(QWidget& window);

} // namespace ledrix
