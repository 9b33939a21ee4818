#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace ledrix {

class TMemTable;
class GridView;

// "Anagrafiche incomplete": the customers whose master data are incomplete, read only, with
// how many they are and saving the list to a text file.
class TAnagraficheDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAnagraficheDlg(TMemTable& list, QWidget* parent = nullptr);

    GridView* view() const { return view_; }
    QPushButton* ButtonSalva;
    QPushButton* OKBtn;
    // How many customers the list holds.
    QLabel* LabelConteggio;

    void SalvaSuFileClick();
    void done(int result) override;

    // Forgets the size the operator gave the list in this session (tests).
    static void forgetSessionSize();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showCount();

    TMemTable* list_;
    GridView* view_;
};

} // namespace ledrix
