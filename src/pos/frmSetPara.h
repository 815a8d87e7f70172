#pragma once
// The till's settings: which store and till this computer is, how receipts
// are printed, the drawer, and which retail price a sale takes.

#include "pos/counterdata.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace zq::ui { class SuperTextbox; }

namespace zq::pos {

class frmSetPara : public QDialog {
    Q_OBJECT
public:
    explicit frmSetPara(QWidget *parent = nullptr);

    bool IsOk() const { return m_ok; }
    int StockID() const { return m_stockId; }
    QString Stockname() const { return m_stockName; }
    QString BillNoBegChar() const { return m_begChar; }
    QString RemoteCnstr() const;

    void LoadPosPara();
    void cmdOK_Click();

private:
    void fill();

    QComboBox *cmbStock, *cmbMachine, *cmbPrintFmt_1, *cmbPrintFmt_2;
    QButtonGroup *optPriceType, *optPrint;
    QCheckBox *chkMoneyBox, *chkAutoNewRow, *chkUseBlank, *chkMuliPrint, *chkUsedyq;
    ui::SuperTextbox *txtAcct = nullptr;   // the account the takings go into
    bool m_ok = false, m_loading = false;
    int m_stockId = 0;
    QString m_stockName, m_begChar;
};

}  // namespace zq::pos
