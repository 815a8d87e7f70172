#pragma once
// "采购入库单" (kind 112) and "采购退货单" (114): supplier, store, account,
// settlement and the lines of one purchase receipt or return, saved through
// the purchase bill class of the data layer.

#include "bills/billentry.h"

#include <memory>

class QFrame;

namespace zq::billdata { class PurRkd; }

namespace zq::bills {

class frmPurRkd : public BillEntry {
    Q_OBJECT
public:
    explicit frmPurRkd(QWidget *parent = nullptr);
    ~frmPurRkd() override;

    // The kind (112 or 114), the bill (0: a new one) and whether it only
    // shows the bill.
    Q_INVOKABLE void Init(int TranType, int InterID, bool NoModifyRight = false);

    ui::SuperTextbox *txtOrga = nullptr;
    ui::SuperTextbox *txtSettle = nullptr;
    ui::SuperTextbox *txtAcct = nullptr;
    ui::SuperTextbox *txtStock = nullptr;
    QFrame *fraBal = nullptr;
    QLabel *lblStockQty = nullptr;
    QLabel *lblSettleBal = nullptr;

    // What the data layer's purchase class is; tests hand in a stand-in.
    std::shared_ptr<billdata::PurRkd> PurRkdData;

protected:
    void formLoad() override;
    QList<ui::SuperTextbox *> headerBoxes() const override;
    void showHeader(const BillHeader &header) override;
    void emptyHeader() override;
    bool checkHeader() override;
    bool writeBill(QString &billNo, int &interId) override;
    bool runTool(const QString &key) override;
    void afterClose() override;
    int printKind() const override { return TranType() == 114 ? 14 : 12; }
    int designerKind() const override { return 121; }
};

}  // namespace zq::bills
