#pragma once

#include <QLabel>

namespace ledrix {

// A label that reports a left click (the export-folder label of the main window).
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

} // namespace ledrix
