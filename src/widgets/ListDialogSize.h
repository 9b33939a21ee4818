#pragma once

#include <QSize>

#include <optional>

class QDialog;

namespace ledrix {

class GridView;

// The size a list dialog opens at: as large as its grid's shown columns and rows need, never
// smaller than `least`, never larger than the screen; once the operator has resized it, the
// size he gave, for the rest of the session (the dialog is made anew for each list).
class ListDialogSize {
public:
    explicit ListDialogSize(QSize least) : least_(least) {}

    // From the dialog's showEvent: sizes it and centres it on the main window.
    void open(QDialog& dialog, const GridView& grid);
    // From the dialog's done(): keeps a size the operator gave.
    void close(const QDialog& dialog);
    // Drops the size the operator gave.
    void forget() { operator_.reset(); }

private:
    QSize least_;
    QSize opened_;
    std::optional<QSize> operator_;
};

} // namespace ledrix
