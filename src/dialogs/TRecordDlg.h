#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ledrix {

// "Gestione Record": edits one name=value line of an association list of the
// configuration dialog. `TipoAzione` "A" appends the line, "M" replaces the selected one.
class TRecordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRecordDlg(QWidget* parent = nullptr);

    QListWidget* ListBox = nullptr; // not owned
    QString TipoAzione;

    QLabel* LabelName;
    QLineEdit* EditName;
    QLabel* LabelValue;
    QLineEdit* EditValue;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCloseQuery();
};

// The row of the list's selected line, -1 when none is selected.
int selectedLine(const QListWidget* list);

} // namespace ledrix
