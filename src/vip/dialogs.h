#pragma once
// The member library's small dialogs: groups, blank cards, card change,
// points adjustment and zeroing, and the member search. Each reports its
// outcome through a flag the opener reads after the modal show; every
// change goes through the data routines of vipdata.h, which check the
// rights themselves.

#include "db/condition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::outside { class ConditionBuilder; }

namespace zq::vip {

// Adds a group, or after Init changes the one of that name.
class frmVipGroup : public QDialog {
    Q_OBJECT
public:
    explicit frmVipGroup(QWidget *parent = nullptr);
    void Init(const QString &groupName);
    bool Ok() const { return m_ok; }
    QString GroupName() const { return m_groupName; }
    void cmdOK_Click();
    void cmdExit_Click();

private:
    QLineEdit *txtGroupName, *txtZkRate;
    QString m_groupName;
    bool m_ok = false;
};

// Blank cards in one run.
class frmGenVipCard : public QDialog {
    Q_OBJECT
public:
    explicit frmGenVipCard(QWidget *parent = nullptr);
    bool isok() const { return m_ok; }
    void cmdOK_Click();

private:
    QLineEdit *txtVipCard, *txtQty, *txtZkRate;
    QComboBox *cmbVipGroup;
    bool m_ok = false;
};

// A member's card number changes; a blank card of the new number goes.
class frmVipChangeVipNo : public QDialog {
    Q_OBJECT
public:
    explicit frmVipChangeVipNo(QWidget *parent = nullptr);
    void txtVipNo_LostFocus();
    void cmdOK_Click();
    int vipId() const { return m_vipId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtVipNo, *txtOwner, *txtPhone, *txtMovePhone, *txtNewVipNo;
    int m_vipId = 0;
};

// Points added or taken by hand, member after member.
class frmVipJf : public QDialog {
    Q_OBJECT
public:
    explicit frmVipJf(QWidget *parent = nullptr);
    bool Ok() const { return m_ok; }
    void txtVipNo_LostFocus();
    void cmdOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void txtJf_Change();
    QLineEdit *txtVipNo, *txtOwner, *txtSumJf_un, *txtJf, *txtJfBal;
    bool m_ok = false;
};

// Running totals of a group's members (or all) back to 0.
class frmVipJfSetZero : public QDialog {
    Q_OBJECT
public:
    explicit frmVipJfSetZero(QWidget *parent = nullptr);
    bool Ok() const { return m_ok; }
    void cmdOK_Click();

private:
    QComboBox *cmbVipGroup;
    QCheckBox *chkSumJf, *chkSumJf_Un, *chkSumBuyAmount;
    bool m_ok = false;
};

// The member search: a condition over the member columns, all values bound.
class frmVipSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmVipSearch(QWidget *parent = nullptr);
    bool isok() const { return m_ok; }
    db::Condition SearchSql() const { return m_condition; }
    outside::ConditionBuilder *Filter() const { return m_filter; }
    void cmdOK_Click();
    void cmdClear_Click();

protected:
    // Esc clears the conditions; only Cancel or the close box leaves.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_leaving = false;
    outside::ConditionBuilder *m_filter;
    db::Condition m_condition;
    bool m_ok = false;
};

}  // namespace zq::vip
