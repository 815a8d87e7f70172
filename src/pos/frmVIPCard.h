#pragma once
// Finds the member of a sale by card number, phone or name; several
// matches are listed for the cashier to choose.

#include "pos/counterdata.h"

#include <QDialog>

class QLineEdit;

namespace zq::ui { class FlexGrid; }

namespace zq::pos {

class frmVIPCard : public QDialog {
    Q_OBJECT
public:
    explicit frmVIPCard(QWidget *parent = nullptr);

    void init(const QString &vipNo);
    bool IsOk() const { return m_ok; }
    int VipID() const { return m_vipId; }
    // The member taken (valid when IsOk).
    const MemberRow &member() const { return m_member; }
    QDate BirthDate() const { return m_member.birthDate.isValid() ? m_member.birthDate : QDate(1900, 1, 1); }

    // Enter in the text box or OK: the look-up.
    void LookUp();
    // Enter or a double click in the result list: that member.
    void ChooseRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtVipNo;
    ui::FlexGrid *FlexVip;
    int m_vipId = 0;
    bool m_ok = false;
    MemberRow m_member;
};

}  // namespace zq::pos
