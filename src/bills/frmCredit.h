#pragma once
// Goods lent out to a VIP member (kind 27) and taken back (17), on the
// customer bill frame: the store, the stock of the current line by store,
// colour and size beside the lines, and returns built from the member's
// open lend lines.

#include "bills/frmCustBill.h"

#include <memory>

namespace zq::billdata { class Credit; }
namespace zq::ui { class FlexGrid; }

namespace zq::bills {

class frmCredit : public frmCustBill {
    Q_OBJECT
public:
    explicit frmCredit(QWidget *parent = nullptr);
    ~frmCredit() override;

    // The kind (27 or 17) and the bill shown (0: a new one).
    Q_INVOKABLE void Init(int TranType, int InterID);

    void FillStockGrid();

    ui::SuperTextbox *txtStock = nullptr;
    ui::FlexGrid *FlexStock = nullptr;

protected:
    void buildHeader(QGridLayout *header) override;
    void buildBelowGrid(QVBoxLayout *box) override;
    QList<ui::SuperTextbox *> headerBoxes() const override;
    void afterGridInit() override;
    void fillHeader(const CustomerBillHead &head) override;
    db::RecordsetPtr readLines() override;
    OwnCheck ownSaveChecks() override;
    void saveCall(int &interId, QString &billNo) override;
    int printStore() const override;
    void afterMemberLookUp() override;

private:
    std::unique_ptr<billdata::Credit> m_data;   // kept for loading
};

}  // namespace zq::bills
