#pragma once
// "过滤": the criteria of the receipt, payment and expense lists: a range of
// bill dates, conditions on the list's columns from the condition builder
// (every typed value bound) and, for expenses, a subtotal row per bill.
// The values of the last accepted OK stay with the object.

#include "db/condition.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;

namespace zq::outside { class ConditionBuilder; }
namespace zq::ui { class SuperTextbox; }

namespace zq::cash {

class frmFilter : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QDate FromDate READ FromDate)
    Q_PROPERTY(QDate toDate READ toDate)
    Q_PROPERTY(zq::db::Condition UserSql READ UserSql)
    Q_PROPERTY(QString UserTip READ UserTip)
    Q_PROPERTY(bool isok READ isok)
    Q_PROPERTY(bool TotalPerBill READ TotalPerBill)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr WRITE setRemoteCnstr)
public:
    explicit frmFilter(QWidget *parent = nullptr);

    // The captions and the field expressions behind them; before each showing.
    Q_INVOKABLE void Init(const QStringList &captions, const QStringList &fields);

    QDate FromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    db::Condition UserSql() const { return m_sql; }
    QString UserTip() const { return m_tip; }
    bool isok() const { return m_ok; }
    bool TotalPerBill() const { return m_totalPerBill; }
    QString RemoteCnstr() const { return m_connString; }
    void setRemoteCnstr(const QString &connString) { m_connString = connString; }

    Q_INVOKABLE void cmdOk_Click();
    Q_INVOKABLE void cmdExit_Click();

    ui::SuperTextbox *txtFromDate = nullptr;
    ui::SuperTextbox *txtToDate = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QCheckBox *chkShowXj = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void load();

    QStringList m_captions, m_fields;
    QString m_connString;
    QDate m_from, m_to;
    db::Condition m_sql;
    QString m_tip;
    bool m_ok = false;
    bool m_totalPerBill = false;
};

}  // namespace zq::cash
