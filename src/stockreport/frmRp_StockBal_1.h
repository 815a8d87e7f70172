#pragma once
// The stock balance's search dialog: which field contains what text.

#include "reportframe/criteriadialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::stockreport::Internal {

// A search of the stock balance: 1 style number, 2 name, 3 brand contain
// the text; 4 retail price 1 equals its leading number; 0 none.
struct StockSearch {
    int kind = 0;
    QString text;
    bool isSet() const { return kind != 0; }
};

class frmRp_StockBal_1 : public reportframe::CriteriaDialog<StockSearch> {
    Q_OBJECT
public:
    explicit frmRp_StockBal_1(QWidget *parent = nullptr);

    QComboBox *cmbSearch = nullptr;
    QLineEdit *txtValue = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOK_Click();
};

}  // namespace zq::stockreport::Internal
