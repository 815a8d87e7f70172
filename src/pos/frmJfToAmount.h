#pragma once
// Points to amount: the member turns points into money that pays part of
// the sale, at the points-per-yuan rate of the settings.

#include "core/currency.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zq::pos {

// Points that buy one yuan (JfExchangeAmount; 1 when missing or 0).
Currency pointsPerYuan(const QString &cn);
// The member's available points (FSumJf_Un, 0 when Null).
Currency availablePoints(const QString &cn, int vipId);

class frmJfToAmount : public QDialog {
    Q_OBJECT
public:
    explicit frmJfToAmount(QWidget *parent = nullptr);
    // `spentOnGoods`: points the same sale already spends on goods.
    // `pointsBack`: what a stored sale being changed spent, given back to
    // the member when it is saved again.
    void init(int VipID, const Currency &spentOnGoods = {}, const Currency &pointsBack = {});
    bool OK() const { return m_ok; }
    Currency Amount() const { return m_amount; }
    Currency ExchangeJf() const { return m_points; }
    void cmdOK_Click();

private:
    void pointsChanged();

    QLineEdit *txtSumJf, *txtJf, *txtAmount, *txtJfBal;
    QLabel *Label4;
    Currency m_rate = Currency(1), m_available, m_amount, m_points;
    bool m_ok = false;
};

}  // namespace zq::pos
