#include "bills/frmCredit.h"

#include "billdata/Credit.h"
#include "billgrid/lsbill.h"
#include "bills/module.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace zq::bills {

namespace {

constexpr qint64 OwnStoreBack = 255;   // red
constexpr int SizeColumnTwips = 400;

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

frmCredit::frmCredit(QWidget *parent) : frmCustBill(27, lendParams(), parent) { build(); }

frmCredit::~frmCredit() = default;

void frmCredit::Init(int TranType, int InterID)
{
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
    if (memberId() == 0) LsBill->ClearTableData();
    LsBill->RemoteRefRow();
    db::RecordsetPtr lines = openLendLines(memberId());
    LsBill->FillData(lines, true, 27);
    markChanged();
}

void frmCredit::FillStockGrid()
{
    ui::FlexGrid *lines = LsBill->flex();
    const int row = lines->Row();
    const int itemId = row > 0 ? int(lines->ValueMatrix(row, lines->ColIndex(QStringLiteral("FItemID")))) : 0;
    FlexStock->setRows(1);
    if (itemId == 0) return;
    db::RecordsetPtr rs = stockByStore(itemId, txtStock->ItemID());
    FlexStock->setCols(2);
    QString lastStore, lastColor = QStringLiteral("-1");
    for (; !rs->Eof(); rs->MoveNext()) {
        const Currency qty = rs->Fields("FQty").toCurrency();
        if (qty.isZero()) continue;
        const QString store = rs->Fields("FStockName").toString(), color = rs->Fields("FColor").toString();
        if (store != lastStore || color != lastColor) {
            FlexStock->setRows(FlexStock->Rows() + 1);
            FlexStock->setTextMatrix(FlexStock->Rows() - 1, 0, store);
            FlexStock->setTextMatrix(FlexStock->Rows() - 1, 1, color);
            lastStore = store;
            lastColor = color;
        }
        const QString key = QStringLiteral("F") + rs->Fields("FSizeID").toString();
        int col = FlexStock->ColIndex(key);
        if (col < 0) {
            col = FlexStock->Cols();
            FlexStock->setCols(col + 1);
            FlexStock->setColKey(col, key);
            FlexStock->setTextMatrix(0, col, rs->Fields("FSize").toString());
            FlexStock->setColWidth(col, SizeColumnTwips);
            FlexStock->setColAlignment(col, ui::FlexGrid::AlignCenterCenter);
        }
        FlexStock->setTextMatrix(FlexStock->Rows() - 1, col, qty.toString());
    }
    for (int c = 0; c < FlexStock->Cols(); ++c) FlexStock->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);

    const int colorsCol = lines->ColIndex(QStringLiteral("FColorCollection"));
    if (lines->TextMatrix(row, colorsCol).isEmpty()) {
        QStringList colors;
        for (int r = 1; r < FlexStock->Rows(); ++r) {
            if (FlexStock->TextMatrix(r, 0) == txtStock->text())
                FlexStock->setCellBackColor(r, 0, r, FlexStock->Cols() - 1, OwnStoreBack);
            // Whole entries: 红 stays a colour of its own beside 红色.
            const QString color = FlexStock->TextMatrix(r, 1);
            if (!colors.contains(color)) colors << color;
        }
        lines->setTextMatrix(row, colorsCol, colors.join(QLatin1Char('@')));
    }
    FlexStock->setColAlignment(0, ui::FlexGrid::AlignLeftCenter);
    FlexStock->setColAlignment(1, ui::FlexGrid::AlignLeftCenter);
}

}  // namespace zq::bills
