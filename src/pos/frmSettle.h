#pragma once
// The payment window of a counter sale: the amount due after a whole-bill
// discount or the day's spend-and-get offer, split into cash, card,
// vouchers, points, debt and debt offset; the change. Writes nothing.

#include "core/currency.h"
#include "pos/counterdata.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::pos {

class frmSettle : public QDialog {
    Q_OBJECT
public:
    explicit frmSettle(QWidget *parent = nullptr);

    // Keeps the inputs and opens the window's boxes (offers read here; a
    // failure to read them reaches the caller).
    void init(const Currency &BzkBillAmount, const Currency &MaxOddMentAmount, const Currency &SumQty,
              const Currency &BeforeQk, int VipID, bool VipAllowQk, const QString &Stockname);

    // The lines' total less the rounded amount due (the sale's 少收金额 from
    // the rounding): shown as 多收 or 少收 beside the amount due.
    void showRounding(const Currency &linesLessDue);

    // ---- results, read after the window closed ----
    bool OK() const { return m_ok; }
    Currency SumAmount() const { return m_sumAmount; }
    Currency GetAmount() const { return m_getAmount; }
    QString GetCash() const { return m_getCash; }
    QString Change() const { return m_change; }
    Currency GetBlankCard() const { return m_getBlank; }
    Currency GetDyq() const { return m_getDyq; }
    Currency OddMent() const { return m_oddMent; }
    Currency QkAmount() const { return m_qkAmount; }
    Currency GetQk() const { return m_getQk; }
    Currency GetJfAmount() const { return m_getJfAmount; }
    Currency ExchangeJf() const { return m_exchangeJf; }
    bool CxApplied() const { return m_cxApplied; }

    // What the keys and buttons run (public so the sale screen's tests reach them).
    void ConfirmPayment();
    void ApplyDiscount();
    void CalcChange();
    // A points exchange made in the points window: amount paid and points spent.
    void SetPointsExchange(const Currency &amount, const Currency &points);
    // Points the sale already spends on goods: not available for money.
    void setPointsOnGoods(const Currency &points) { m_pointsOnGoods = points; }
    // A stored sale being changed: its payments fill the boxes (after init),
    // and the points it spent count as the member's again.
    void presetStored(const StoredPayment &stored);
    // The points window (button or F5).
    void ExchangePoints();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *box(const char *name, const QString &caption, int row, int column);
    void applyOffers(const QDate &serverDate);
    Currency paid() const;
    void dueChanged();
    void debtChanged();
    void refuse(const QString &message, QLineEdit *focus);

    QLineEdit *txtSumAmount, *txtZk, *txtBillAmount, *txtAmount, *txtGetQk, *txtGetBlank, *txtGetDyq, *txtVipJf,
        *txtChange, *txtQk, *txtSumQk;
    QLabel *lblChange, *lblBeforeQk, *lblQty, *lblRounding;
    QPushButton *cmdJf;

    Currency m_total, m_maxOddMent, m_beforeQk, m_offerDue;
    int m_vipId = 0;
    Currency m_pointsOnGoods, m_pointsBack;
    QString m_stockName;
    bool m_cxApplied = false, m_firstActivate = true;

    bool m_ok = false;
    Currency m_sumAmount, m_getAmount, m_getBlank, m_getDyq, m_oddMent, m_qkAmount, m_getQk, m_getJfAmount,
        m_exchangeJf;
    QString m_getCash, m_change;
};

}  // namespace zq::pos
