#pragma once

#include <QMessageBox>

namespace ledrix {

// A message box of the program: in the middle of the main window it belongs to, and wide
// enough for its whole title ("Esportazione Terminata" in a box of one short line).
class MessageBox : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace ledrix
