#pragma once

#include <QLabel>

namespace ledrix {

// The export-folder label of the main window: a click, or Enter or Space when it has the
// focus (Tab, or Alt+I on "Esporta in"), reports `clicked`. A path too long for the label is
// drawn with its middle left out, so that the drive and the last folders stay readable; the
// whole path stays its text and its tooltip.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    // The text as drawn in the label's present width.
    QString shownText() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

} // namespace ledrix
