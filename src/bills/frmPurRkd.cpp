/*
 * Lets one window enter a purchase receipt (112) or a purchase return (114) on top of BillEntry.
 * The constructor adds the header boxes and wires them to the line grid Bill: store and supplier
 * go in, the balance and stock texts come back by signal. Init chooses the kind and the bill, and
 * formLoad then fits captions, rights and the settlement list to them. writeBill gathers header
 * and lines into one SaveData call and does not test the header itself; the conditions on store,
 * supplier and account stand in checkHeader.
 */
#include "bills/frmPurRkd.h"

#include "billdata/PurRkd.h"
#include "billgrid/bill.h"
#include "billgrid/module.h"
#include "bills/module.h"
#include "bills/frmBillZkRate.h"
#include "common/gridformat.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::bills {

namespace {
// formLoad reads and afterClose writes the last settlement choice under these same three names, so
// they have to stay in step.
const QString SettleApp = QStringLiteral("ZqSyJxc"), SettleSection = QStringLiteral("PurBill"),
              SettleKey = QStringLiteral("Settle");
}  // namespace

frmPurRkd::frmPurRkd(QWidget *parent)
    : BillEntry({.formName = QStringLiteral("frmPurRkd"),
                 .fileTools = {QStringLiteral("barcode"), QStringLiteral("excel")},
                 .toolTools = {QStringLiteral("zkrate")},
                 .barTools = {QStringLiteral("readbarcode")},
                 .barcodeModal = true},
                parent)
{
    // Starts as a new receipt, so kindName() and the captions have a kind before Init sets the
    // real one.
    setBill(112, 0);
    txtOrga = addBox("txtOrga", QStringLiteral("供应商："), 1, 0, 2);
    txtSettle = addBox("txtSettle", QStringLiteral("结算方式："), 1, 1);
    txtSettle->setSelectWhenGotFocus(0);
    txtAcct = addBox("txtAcct", QStringLiteral("付款账户："), 1, 2, 11);
    txtStock = addBox("txtStock", QStringLiteral("进货仓库："), 1, 3, 5);
    headerGrid()->addWidget(txtBillNo, 0, 1);
    txtDate->setCaption(QStringLiteral("进货日期："));
    txtBillNo->setCaption(QStringLiteral("进货单号："));

    fraBal = new QFrame(this);
    fraBal->setObjectName(QStringLiteral("fraBal"));
    fraBal->setStyleSheet(QStringLiteral("QFrame#fraBal { background: #ffffe0; }"));
    lblStockQty = new QLabel(QStringLiteral("可用库存："), fraBal);
    lblStockQty->setObjectName(QStringLiteral("lblStockQty"));
    lblSettleBal = new QLabel(QStringLiteral("应付余额："), fraBal);
    lblSettleBal->setObjectName(QStringLiteral("lblSettleBal"));
    auto *balBox = new QVBoxLayout(fraBal);
    balBox->setContentsMargins(6, 2, 6, 2);
    balBox->addWidget(lblStockQty);
    balBox->addWidget(lblSettleBal);
    headerGrid()->addWidget(fraBal, 0, 3);

    auto caption = [this] { setWindowTitle(kindName() + QStringLiteral("〖") + txtOrga->text() + QStringLiteral("〗")); };
    connect(txtOrga, &ui::SuperTextbox::Change, this, caption);
    // Connected to both signals below, so Bill follows the store box whether its text or its
    // chosen record changes.
    auto handStore = [this] {
        Bill->setStockID(txtStock->ItemID());
        Bill->setStockName(txtStock->text());
    };
    connect(txtStock, &ui::SuperTextbox::Change, this, handStore);
    connect(txtStock, &ui::SuperTextbox::ItemChanged, this, handStore);
    // Waits until the box is left, so the supplier is not looked up at every keystroke. The Error
    // is caught here because an exception must not pass through Qt's signal delivery.
    connect(txtOrga, &ui::SuperTextbox::LostFocus, this, [this] {
        try {
            if (txtOrga->ItemID() > 0) Bill->OrgaNization(txtOrga->ItemID());
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    connect(Bill, &billgrid::Bill::ChangeSettleBal, this, [this](const Currency &balance) {
        lblSettleBal->setText(QStringLiteral("应付余额：") + billgrid::FormatAmount(balance));
    });
    connect(Bill, &billgrid::Bill::ChangeStockQty, this, [this](const QString &cur, const QString &other) {
        lblStockQty->setText(QStringLiteral("库存余额：") + cur);
        // The extra text lasts until the supplier text changes, when the caption handler writes
        // the title without it.
        setWindowTitle(kindName() + QStringLiteral("〖") + txtOrga->text() + QStringLiteral("〗  ") + other);
    });
}

frmPurRkd::~frmPurRkd() = default;

void frmPurRkd::Init(int TranType, int InterID, bool NoModifyRight)
{
    setBill(TranType, InterID, NoModifyRight);
}

void frmPurRkd::formLoad()
{
    // Tested here and not in the constructor, where the kind is still 112. The receipt captions
    // set there stay for any other kind.
    if (TranType() == 114) {
        txtDate->setCaption(QStringLiteral("退货日期："));
        txtBillNo->setCaption(QStringLiteral("退货单号："));
        txtAcct->setCaption(QStringLiteral("退款账户："));
        txtStock->setCaption(QStringLiteral("退货仓库："));
        txtSettle->setCaption(QStringLiteral("退款方式："));
    }
    lblSettleBal->setVisible(CheckRight(QStringLiteral("702"), false));
    for (ui::SuperTextbox *b : {txtOrga, txtStock, txtAcct}) b->setUserID(GetUserID());
    bindStoreBox(txtStock, GetUserID());
    txtSettle->Clear();
    // The order matters: index 0 is cash and index 1 is credit, as showHeader selects them and
    // writeBill stores them.
    txtSettle->AddItem(QStringLiteral("现款"));
    txtSettle->AddItem(QStringLiteral("欠款"));
    txtSettle->setText(settings::GetSetting(SettleApp, SettleSection, SettleKey, QStringLiteral("现款")));
}

QList<ui::SuperTextbox *> frmPurRkd::headerBoxes() const
{
    return {txtDate, txtBillNo, txtOrga, txtSettle, txtAcct, txtStock, txtRemark};
}

namespace {
void showRecord(ui::SuperTextbox *box, const ui::ItemRecord &record)
{
    // A record without an id clears the box, so nothing of the bill shown before stays in it.
    if (record.id > 0) box->setItem(record);
    else box->setText(QString());
}
}  // namespace

void frmPurRkd::showHeader(const BillHeader &h)
{
    showRecord(txtOrga, h.orga);
    showRecord(txtStock, h.inStock);
    showRecord(txtAcct, h.account);
    // Any settlement id other than 0 shows as credit.
    txtSettle->setListIndex(h.settleId == 0 ? 0 : 1);
    Bill->setStockID(h.inStock.id);
    Bill->setStockName(h.inStock.name);
    // The balance owed to the bill's supplier is read as the bill loads,
    // not only when the supplier box is left.
    Bill->OrgaNization(h.orga.id);
}

void frmPurRkd::emptyHeader()
{
    // Store, account and settlement are left as they are, so the next bill starts with them.
    txtOrga->setText(QString());
    txtRemark->setText(QString());
    Bill->OrgaNization(0);
}

bool frmPurRkd::checkHeader()
{
    if (txtStock->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请输入进货仓库！"), ui::mb::Information);
        txtStock->SetFocus();
        return false;
    }
    if (txtOrga->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请输入供应商名称!"), ui::mb::Exclamation);
        txtOrga->SetFocus();
        return false;
    }
    // An account typed that names none would save the bill as paid from no account.
    return !refuseUnknownRecord(txtAcct);
}

bool frmPurRkd::writeBill(QString &billNo, int &interId)
{
    // Made at the first save and kept for later ones; an object already handed in is used as it
    // is.
    if (!PurRkdData) {
        PurRkdData = std::make_shared<billdata::PurRkd>();
        PurRkdData->Init(GetConnString(), GetCurYear(), GetCurPeriod());
    }
    auto lines = Bill->BillData();
    // Settlement goes by the box's text: 现款 is saved as 0, any other text as 1.
    return PurRkdData->SaveData(TranType(), txtDate->date(), billNo, txtStock->ItemID(), txtOrga->ItemID(),
                                txtAcct->ItemID(), txtRemark->text(), GetUserID(),
                                txtSettle->text() == QStringLiteral("现款") ? 0 : 1, interId, lines, Bill->SumQty(),
                                Bill->SumAmount(), Bill->GetBillDetail());
}

bool frmPurRkd::runTool(const QString &key)
{
    if (key == QLatin1String("zkrate")) {
        frmBillZkRate dialog(this);
        dialog.exec();
        if (dialog.OK()) Bill->BillZkRate(dialog.ZkRate());
        raise();
        return true;
    }
    if (key == QLatin1String("excel")) {
        common::ExportGrid(Bill->flex(), kindName());
        return true;
    }
    // True means the key is dealt with here, so without a supplier the reading ends at the
    // message. With one, false is returned and the key is left to the caller.
    if (key == QLatin1String("readbarcode") && txtOrga->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请先选择供应商！"), ui::mb::Information);
        return true;
    }
    return false;
}

// Remembers the choice at closing, whether or not a bill was saved; formLoad offers it the next
// time.
void frmPurRkd::afterClose() { settings::SaveSetting(SettleApp, SettleSection, SettleKey, txtSettle->text()); }

}  // namespace zq::bills
