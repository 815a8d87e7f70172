#pragma once
// "采购订货单" (kind 11): the supplier, the deposit paid in advance from an
// account and the lines of a purchase order, saved through the order class
// of the data layer.

#include "bills/billentry.h"

#include <memory>

namespace zq::billdata { class OrderBill; }

namespace zq::bills {

class frmOrderBill : public BillEntry {
    Q_OBJECT
public:
    explicit frmOrderBill(QWidget *parent = nullptr);
    ~frmOrderBill() override;

    Q_INVOKABLE void Init(int InterID);

    ui::SuperTextbox *txtOrga = nullptr;
    QLabel *lblOrganame = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtAcctName = nullptr;

    std::shared_ptr<billdata::OrderBill> OrderData;

protected:
    void formLoad() override;
    QList<ui::SuperTextbox *> headerBoxes() const override;
    void showHeader(const BillHeader &header) override;
    void emptyHeader() override;
    bool checkHeader() override;
    bool writeBill(QString &billNo, int &interId) override;
};

}  // namespace zq::bills
