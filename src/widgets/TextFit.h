#pragma once

class QFont;
class QLineEdit;
class QString;
class QTableView;

namespace ledrix {

// Widths that show a text whole, from the font and style of the widget that shows it: a code
// or an amount cut without a sign reads as another one.

// Width of `text` in `font`, rounded up: text is laid out in fractions of a pixel (always so at
// 150%), and a width rounded down leaves it short of its last fraction.
int textWidth(const QFont& font, const QString& text);

// Width of a text box that shows `text` whole, frame and margins included.
int lineEditWidthFor(const QLineEdit& edit, const QString& text);

// The space that a cell of `view` keeps around its text, both sides together.
int cellTextPadding(const QTableView& view);

} // namespace ledrix
