#pragma once
// The member purchase reports on the stock reports' window frame: the
// summary per member over dates and a card range (with envelopes of the
// chosen members), and one card's purchases line by line with subtotals.

#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace zq::vip {

using reportframe::ReportWindow;

class frmRp_VipCardHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_VipCardHzb_1(QWidget *parent = nullptr);
    bool isok() const { return m_ok; }
    QDate FromDate() const;
    QDate ToDate() const;
    QString FromVip() const;
    QString ToVip() const;
    void cmdOK_Click();

    QDateEdit *txtFromDate, *txtToDate;
    QLineEdit *txtFromVip, *txtToVip;

private:
    bool m_ok = false;
};

class frmRp_VipCardHzb : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_VipCardHzb(QWidget *parent = nullptr);
    void setCriteria(const QDate &from, const QDate &to, const QString &fromVip, const QString &toVip);
    void FillData() override;
    QLabel *lblDate = nullptr;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString exportTitle() const override { return QStringLiteral("会员消费统计表"); }
    void onTool(const QString &key) override;

private:
    QDate m_from, m_to;
    QString m_fromVip, m_toVip;
};

class frmRp_VipCardMxb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_VipCardMxb_1(QWidget *parent = nullptr);
    bool isok() const { return m_ok; }
    QDate FromDate() const;
    QDate ToDate() const;
    QString VipCard() const;
    void cmdOK_Click();

    QDateEdit *txtFromDate, *txtToDate;
    QLineEdit *txtVipCard;

private:
    bool m_ok = false;
};

class frmRp_VipCardMxb : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_VipCardMxb(QWidget *parent = nullptr);
    void setCriteria(const QDate &from, const QDate &to, const QString &vipCard);
    void FillData() override;
    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblVip = nullptr;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override { return QStringLiteral("会员消费明细表"); }
    QString exportTitle() const override { return printTitle(); }
    void afterColumnResize(int col) override;

private:
    QDate m_from, m_to;
    QString m_vipCard;
};

// The one window of each report: shown again when it is open.
void showPurchaseSummary();
void showPurchaseDetail();

}  // namespace zq::vip
