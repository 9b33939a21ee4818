#pragma once

#include <QWidget>

#include <functional>

class QTableView;

namespace ledrix {

// The footer line under a grid view: one summary text under each visible column, kept
// aligned with the columns while they are resized, moved or scrolled.
class FooterBar : public QWidget {
    Q_OBJECT
public:
    // Room left and right of a text together, inside its column.
    static constexpr int kTextPadding = 6;

    FooterBar(QTableView* view, std::function<QString(int column)> text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTableView* view_;
    std::function<QString(int)> text_;
};

} // namespace ledrix
