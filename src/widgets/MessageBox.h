#pragma once

#include <QMessageBox>

class QScrollArea;

namespace ledrix {

// A message box of the program: in the middle of the main window it belongs to, wide enough
// for its whole title ("Esportazione Terminata" in a box of one short line), and whole on the
// screen however long its text (a text taller than the screen scrolls above the buttons).
class MessageBox : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fitOnScreen();
    // Puts the text in a scroll area of its own, where the label was.
    void scrollText();

    QScrollArea* scroll_ = nullptr;
};

} // namespace ledrix
