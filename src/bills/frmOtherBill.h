#pragma once
// "仓库调拨单" (kind 31), "其他入库单" (115) and "其他出库单" (125): one or
// two stores, a cause and the lines, saved through the other bills class
// of the data layer. A transfer may take its stores and title from a
// transfer scheme. The head office's "配货发货单" (22) and "配货退货单" (24)
// name the customer, the head office's store the goods leave (return to)
// and, when the customer is a store of the chain, that store's row.

#include "bills/billentry.h"
#include "bills/dbstyle.h"

#include <memory>

namespace zq::billdata { class OtherBill; }

namespace zq::bills {

class frmOtherBill : public BillEntry {
    Q_OBJECT
public:
    explicit frmOtherBill(QWidget *parent = nullptr);
    ~frmOtherBill() override;

    Q_INVOKABLE void Init(int TranType, int InterID);

    // The scheme box's list: the schemes, a separator and the editor entry.
    void FillSchemeBox();
    void ApplyScheme();

    ui::SuperTextbox *txtDbStyle = nullptr;
    ui::SuperTextbox *txtStock = nullptr;
    ui::SuperTextbox *txtCause = nullptr;
    ui::SuperTextbox *txtOrga = nullptr;   // the customer of a dispatch

    std::shared_ptr<billdata::OtherBill> OtherBillData;

protected:
    void formLoad() override;
    QList<ui::SuperTextbox *> headerBoxes() const override;
    void showHeader(const BillHeader &header) override;
    void emptyHeader() override;
    bool checkHeader() override;
    bool writeBill(QString &billNo, int &interId) override;

private:
    bool isTransfer() const { return TranType() == 31; }
    bool isDispatch() const { return TranType() == 22 || TranType() == 24; }
    bool twoStores() const { return isTransfer() || isDispatch(); }
    QList<DbScheme> m_schemes;
};

}  // namespace zq::bills
