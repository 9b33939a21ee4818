#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ledrix {

class TMemTable;
class ReviewGrid;
class GridView;

// "Controllo Codice Fiscale": the conflict list of one practice database, editable, with
// the completion ("Risolvi Conflitti") and saving the list to a text file.
class TCodFiscDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCodFiscDlg(TMemTable& list, QWidget* parent = nullptr);

    // The completion that "Risolvi Conflitti" runs with the check box and the standard code.
    void setResolver(std::function<void(bool check, const std::string& cf)> resolve);
    void setCFStandard(const std::string& cf);
    std::string CFStandard() const;

    GridView* view() const { return view_; }

    QCheckBox* CheckBoxCFStandard;
    QLineEdit* EditCFStandard;
    QPushButton* ButtonRisolvi;
    QPushButton* ButtonE;
    QPushButton* ButtonI;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    // How many rows the list holds and how many still lack a fiscal code or customer code
    // (those rows are drawn in a colour of their own).
    QLabel* LabelConteggio;

    void RisolviConflittiClick();
    void EsportaClick();
    void ImportaClick();

    void done(int result) override;

    // Forgets the size the operator gave the list in this session (tests).
    static void forgetSessionSize();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void guarded(const std::function<void()>& f);
    void showCounts();
    // The row still lacks its fiscal code, the master record's one or its customer code.
    bool incomplete(int row) const;

    TMemTable* list_;
    ReviewGrid* grid_;
    GridView* view_;
    std::function<void(bool, const std::string&)> resolve_;
};

} // namespace ledrix
