#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace ledrix {

class TMemTable;
class GridView;

// "Anagrafiche incomplete": the customers whose master data are incomplete, read only, with
// saving the list to a text file.
class TAnagraficheDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAnagraficheDlg(TMemTable& list, QWidget* parent = nullptr);

    GridView* view() const { return view_; }
    QPushButton* ButtonSalva;
    QPushButton* OKBtn;

    void SalvaSuFileClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TMemTable* list_;
    GridView* view_;
};

} // namespace ledrix
