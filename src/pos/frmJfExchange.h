#pragma once
// Points for goods: the member's points buy one piece of a points plan's
// goods; the goods are listed by colour and size for the cashier to pick.

#include "pos/GiftPicker.h"

#include <QList>

class QLineEdit;

namespace zq::pos {

class frmJfExchange : public GiftPicker {
    Q_OBJECT
public:
    explicit frmJfExchange(QWidget *parent = nullptr);
    // `pointsBack`: what a stored sale being changed spent, given back to
    // the member when it is saved again.
    void init(const QString &StockName, int VipID, const Currency &pointsBack = {});
    // The points in the points box when the goods were picked.
    Currency JfExchange() const;

    void FillList() override;
    void FillExchangeItems() { FillList(); }

protected:
    bool enterIn(QObject *watched) override;

private:
    QLineEdit *txtSumJf, *txtJf, *txtJfBal;
    QString m_stockName;
    Currency m_available;
    QList<Currency> m_levels;
};

}  // namespace zq::pos
