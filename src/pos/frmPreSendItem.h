#pragma once
// The gifts a promotion gives with a product (item mode) or with a sale
// total in an amount band (amount mode), for the cashier to pick one.

#include "pos/GiftPicker.h"

namespace zq::pos {

class frmPreSendItem : public GiftPicker {
    Q_OBJECT
public:
    explicit frmPreSendItem(QWidget *parent = nullptr);
    // ItemID 0 with a total above 0: amount mode.
    void init(int ItemID, const QString &StockName, const Currency &SumAmount);
    void FillList() override;
    void LoadPreSendItems() { FillList(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_itemId = 0;
    QString m_stockName;
    Currency m_sumAmount;
    bool m_loadPending = true;
};

// True when an amount-band gift scheme of the store holds the total today.
bool amountBandApplies(const QString &cn, const QString &stockName, const Currency &total);

}  // namespace zq::pos
