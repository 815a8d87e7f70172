/*
 * Runs the bill window for goods lent to a member (kind 27) and taken back (kind 17) by filling in
 * the hooks that frmCustBill calls while it builds, loads, checks and saves. Init has to run
 * before the window is first shown, because the base loads once, on that first show, from the kind
 * and inner id set here. The store box steers the grid, the stock panel, the save and the print.
 * In a return, the member look-up also fills the grid with that member's open lend lines.
 */
#include "bills/frmCredit.h"

#include "billdata/Credit.h"
#include "billgrid/lsbill.h"
#include "billgrid/stockpanel.h"
#include "bills/billheader.h"
#include "bills/module.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::bills {

namespace {

frmCustBill::Params lendParams()
{
    frmCustBill::Params p;
    p.windowName = QStringLiteral("frmCredit");
    p.title = QStringLiteral("外借出库单");
    p.takenOnText = QStringLiteral("已转销售或退回！");
    p.gridFormatKey = QStringLiteral("SaleBill");
    p.pagesetOnMain = true;
    p.priceRightBeforeInit = true;
    p.lockEarlierMonth = true;
    return p;
}

}  // namespace

// build() is called here and not in the base constructor because it calls buildHeader and
// buildBelowGrid, which reach this class's versions only once the base part is complete.
frmCredit::frmCredit(QWidget *parent) : frmCustBill(27, lendParams(), parent) { build(); }

// Defaulted here, where billdata::Credit is a complete type; the header only forward-declares it,
// and unique_ptr cannot delete an incomplete type.
frmCredit::~frmCredit() = default;

void frmCredit::Init(int TranType, int InterID)
{
    // Anything but 17 becomes 27, so Init(0, 5) opens bill 5 as a lending bill.
    setKind(TranType == 17 ? 17 : 27);
    setInterId(InterID);
    if (tranType() == 17) {
        lblBillType->setText(QStringLiteral("外借入库单"));
        setWindowTitle(lblBillType->text());
    }
}

void frmCredit::buildHeader(QGridLayout *header)
{
    txtStock = textBox("txtStock", QStringLiteral("仓库名称："), 5);
    header->addWidget(txtBillNo, 0, 3);
    header->addWidget(txtStock, 1, 3);
    // LsBill is still null while the header is built; the lambda reads the member when the signal
    // comes, not now.
    connect(txtStock, &ui::SuperTextbox::Change, this, [this] {
        markChanged();
        LsBill->InitStock(txtStock->ItemID(), txtStock->text());
    });
}

void frmCredit::buildBelowGrid(QVBoxLayout *box)
{
    FlexStock = new ui::FlexGrid(this);
    FlexStock->setObjectName(QStringLiteral("FlexStock"));
    FlexStock->setEditable(ui::FlexGrid::EditNone);
    FlexStock->setRows(1);
    FlexStock->setCols(2);
    FlexStock->setFixedRows(1);
    FlexStock->setFixedCols(0);
    FlexStock->setTextMatrix(0, 0, QStringLiteral("仓库"));
    FlexStock->setTextMatrix(0, 1, QStringLiteral("颜色"));
    FlexStock->setMaximumHeight(160);
    box->addWidget(FlexStock);
    connect(LsBill, &billgrid::LsBill::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // A move along the same row keeps the same line, so its stock is not read again.
        if (newRow == oldRow) return;
        try {
            FillStockGrid();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

QList<ui::SuperTextbox *> frmCredit::headerBoxes() const
{
    return {txtDate, txtBillNo, txtStock, txtVipNo, txtPhone, txtOwner, txtRemark};
}

void frmCredit::afterGridInit()
{
    bindStoreBox(txtStock, GetUserID());
    LsBill->InitStock(txtStock->ItemID(), txtStock->text());
    // Returns bring goods back: only goods going out are held to the stock.
    LsBill->setLimitZeroStock(tranType() == 27 && limitZeroStockSetting());
}

void frmCredit::fillHeader(const CustomerBillHead &head)
{
    if (head.stockId > 0) txtStock->setItem({head.stockId, head.stockNumber, head.stockName});
    else txtStock->setText(QString());
}

db::RecordsetPtr frmCredit::readLines()
{
    if (!m_data) {
        m_data = std::make_unique<billdata::Credit>();
        m_data->Init(GetConnString(), GetCurYear(), GetCurPeriod());
    }
    return m_data->GetBillList(tranType(), {QStringLiteral("t1.FInterID = ?"), {interId()}});
}

frmCustBill::OwnCheck frmCredit::ownSaveChecks()
{
    // SkipSave makes SaveBill return true: closing or moving on still works, but edits to a bill
    // already taken on are not written.
    if (lblOk->isVisibleTo(this)) {
        ui::MsgBox(QStringLiteral("已经转销售或者退还，禁止保存！"), ui::mb::Information);
        return OwnCheck::SkipSave;
    }
    if (txtStock->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请选择仓库！"), ui::mb::Information);
        txtStock->SetFocus();
        return OwnCheck::Refuse;
    }
    return OwnCheck::GoOn;
}

void frmCredit::saveCall(int &savedId, QString &billNo)
{
    db::RecordsetPtr lines = LsBill->GetBillData(savedId);
    m_data = std::make_unique<billdata::Credit>();
    m_data->Init(GetConnString(), GetCurYear(), GetCurPeriod());
    m_data->SaveData(tranType(), txtDate->date(), billNo, txtStock->ItemID(), txtRemark->text(), memberId(),
                     txtOwner->text(), txtPhone->text(), GetUserID(), savedId, lines);
}

int frmCredit::printStore() const { return txtStock->ItemID(); }

// A return offers the member's open lend lines; leaving the box again
// replaces them, lines typed by hand stay.
void frmCredit::afterMemberLookUp()
{
    if (tranType() != 17) return;
    // With no member the whole table is emptied first, not just the lines offered before.
    if (memberId() == 0) LsBill->ClearTableData();
    LsBill->RemoteRefRow();
    db::RecordsetPtr lines = openLendLines(memberId());
    LsBill->FillData(lines, true, 27);
    markChanged();
}

void frmCredit::FillStockGrid()
{
    billgrid::ShowLineStock(FlexStock, *LsBill, {GetConnString(), txtStock->ItemID(), txtStock->text(), false});
}

}  // namespace zq::bills
