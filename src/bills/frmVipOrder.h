#pragma once
// A VIP member's order with its deposit into an account (kind 21), on the
// customer bill frame.

#include "bills/frmCustBill.h"

#include <memory>

namespace zq::billdata { class vipOrder; }

namespace zq::bills {

class frmVipOrder : public frmCustBill {
    Q_OBJECT
public:
    explicit frmVipOrder(QWidget *parent = nullptr);
    ~frmVipOrder() override;

    // The order shown: 0 (or no call) is a new one.
    Q_INVOKABLE void Init(int InterID) { setInterId(InterID); }

    ui::SuperTextbox *txtEarnest = nullptr;
    ui::SuperTextbox *txtAcct = nullptr;

protected:
    void buildHeader(QGridLayout *header) override;
    QList<ui::SuperTextbox *> headerBoxes() const override;
    void fillHeader(const CustomerBillHead &head) override;
    void emptyHeader() override;
    db::RecordsetPtr readLines() override;
    void saveCall(int &interId, QString &billNo) override;

private:
    std::unique_ptr<billdata::vipOrder> m_data;   // kept for loading
};

}  // namespace zq::bills
