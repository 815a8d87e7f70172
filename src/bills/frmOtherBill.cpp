/*
 * Enters transfers, other receipts and issues, and the head office's dispatches and returns in one
 * window whose boxes change their meaning with the kind. formLoad reads TranType to choose
 * captions, causes and visible boxes, so the kind must be set by then. From there isTransfer,
 * isDispatch and twoStores decide how showHeader fills the boxes, what checkHeader demands and
 * which arguments writeBill hands to OtherBillData. For transfers a scheme box offers stored
 * schemes, and ApplyScheme copies the chosen one into the title and store boxes.
 */
#include "bills/frmOtherBill.h"

#include "billdata/OtherBill.h"
#include "billgrid/bill.h"
#include "bills/frmDbStyle.h"
#include "bills/module.h"
#include "common/storebinding.h"
#include "core/error.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QGridLayout>
#include <QLabel>

namespace zq::bills {

namespace {
const QString Separator = QStringLiteral("------------------");
const QString DefineScheme = QStringLiteral("定义调拨方案");

// The captions of one kind and, where txtCause takes a cause and not a store, the causes it
// offers. Kinds with {} have four null causes, which formLoad skips.
struct OtherKindTexts {
    int kind;
    const char *billNo, *date, *stock, *cause;
    const char *causes[4];
};
const OtherKindTexts otherKinds[] = {
    {31, "调拨单号：", "调拨日期：", "入库仓库：", "出库仓库：", {}},
    {115, "入库单号：", "入库日期：", "入库仓库：", "入库原因：", {"盘盈入库", "赠品入库", "报溢单", "其他入库"}},
    {125, "出库单号：", "出库日期：", "出库仓库：", "出库原因：", {"盘亏出库", "赠品出库", "报损单", "其他出库"}},
    // The head office's dispatch to a customer, which may be one of its own
    // stores (then a transfer into it), and that customer's return.
    {22, "发货单号：", "发货日期：", "收货门店：", "发货仓库：", {}},
    {24, "退货单号：", "退货日期：", "退货门店：", "收货仓库：", {}},
};
}  // namespace

frmOtherBill::frmOtherBill(QWidget *parent)
    : BillEntry({.formName = QStringLiteral("frmOtherBill"),
                 .fileTools = {QStringLiteral("barcode")},
                 .barTools = {QStringLiteral("readbarcode")}},
                parent)
{
    setBill(31, 0);
    txtDbStyle = addBox("txtDbStyle", QStringLiteral("调拨方案："), 0, 2);
    txtDbStyle->hide();
    headerGrid()->addWidget(txtBillNo, 0, 0);
    headerGrid()->addWidget(txtDate, 1, 0);
    txtStock = addBox("txtStock", QString(), 1, 1, 5);
    txtCause = addBox("txtCause", QString(), 1, 2);
    txtOrga = addBox("txtOrga", QStringLiteral("客户："), 0, 1, 1);
    txtOrga->hide();
    txtCause->setRefObjectName(QStringLiteral("XqdItemGy.ViewItem"));
    txtCause->setIkpoSoft(QStringLiteral("ikpo"));

    // Keeps the grid's stock in step with the header. When both boxes hold stores, the one changed
    // last names the stock.
    auto handStore = [this](ui::SuperTextbox *box) {
        Bill->setStockID(box->ItemID());
        Bill->setStockName(box->text());
    };
    // Typing and picking arrive as two signals, so each store box listens to both. twoStores() is
    // asked when the signal comes and not here, since the kind can still change through Init.
    for (auto sig : {&ui::SuperTextbox::Change, &ui::SuperTextbox::ItemChanged}) {
        connect(txtStock, sig, this, [this, handStore] { handStore(txtStock); });
        connect(txtCause, sig, this, [this, handStore] {
            if (twoStores()) handStore(txtCause);
        });
    }
    connect(txtDbStyle, &ui::SuperTextbox::Change, this, &frmOtherBill::ApplyScheme);
}

frmOtherBill::~frmOtherBill() = default;

void frmOtherBill::Init(int TranType, int InterID) { setBill(TranType, InterID); }

void frmOtherBill::formLoad()
{
    for (const OtherKindTexts &t : otherKinds) {
        if (t.kind != TranType()) continue;
        txtBillNo->setCaption(QString::fromUtf8(t.billNo));
        txtDate->setCaption(QString::fromUtf8(t.date));
        txtStock->setCaption(QString::fromUtf8(t.stock));
        txtCause->setCaption(QString::fromUtf8(t.cause));
        for (const char *cause : t.causes)
            if (cause) txtCause->AddItem(QString::fromUtf8(cause));
    }
    for (ui::SuperTextbox *b : {txtStock, txtCause, txtOrga}) b->setUserID(GetUserID());
    // A transfer (or dispatch) of a bound user leaves or enters his store
    // (checked at the save); the other kinds have his store alone.
    if (!twoStores()) bindStoreBox(txtStock, GetUserID());
    // txtCause was made without an item class because it may hold a plain cause. With two stores
    // it gets 5, the number txtStock was made with.
    if (twoStores()) txtCause->setItemClassID(5);
    if (isTransfer()) {
        txtDbStyle->show();
        FillSchemeBox();
    }
    if (isDispatch()) txtOrga->show();
}

QList<ui::SuperTextbox *> frmOtherBill::headerBoxes() const
{
    return {txtDate, txtBillNo, txtOrga, txtStock, txtCause, txtRemark, txtDbStyle};
}

// txtStock shows the store that issues the goods for kind 125 and the one that receives them for
// the others. txtCause shows the issuing store where there are two, else the cause as text. For
// kind 31 from store A to store B, txtStock shows B and txtCause shows A.
void frmOtherBill::showHeader(const BillHeader &h)
{
    auto show = [](ui::SuperTextbox *box, const ui::ItemRecord &record) {
        if (record.id > 0) box->setItem(record);
        else box->setText(QString());
    };
    if (TranType() == 125) show(txtStock, h.outStock);
    else show(txtStock, h.inStock);
    if (twoStores()) show(txtCause, h.outStock);
    else txtCause->setText(h.cause);
    if (isDispatch()) show(txtOrga, h.orga);
}

void frmOtherBill::emptyHeader()
{
    // A locked box keeps its text, since the user could not enter it again.
    for (ui::SuperTextbox *b : {txtStock, txtCause, txtOrga, txtBillNo, txtRemark})
        if (!b->Locked()) b->setText(QString());
}

// Stops at the first rule broken, shows its message and puts the focus on the box to correct.
// Stores and customers are judged by their ItemID, where 0 means none; a cause is judged by its
// text.
bool frmOtherBill::checkHeader()
{
    auto refuse = [](ui::SuperTextbox *box, const QString &text) {
        ui::MsgBox(text, ui::mb::Exclamation);
        box->SetFocus();
        return false;
    };
    // A dispatch needs the customer and the head office's store, while txtStock may stay empty.
    // The two stores are compared only when txtStock names one. chopped(1) takes the colon off a
    // caption, so kind 22 reads “收货门店不能与发货仓库相同！”.
    if (isDispatch()) {
        if (txtOrga->ItemID() == 0) return refuse(txtOrga, QStringLiteral("请选择客户！"));
        if (txtCause->ItemID() == 0)
            return refuse(txtCause, QStringLiteral("请选择") + txtCause->Caption() + QLatin1Char('!'));
        // No store of ours: the goods leave the chain's stock for the customer.
        if (txtStock->ItemID() != 0 && txtStock->ItemID() == txtCause->ItemID())
            return refuse(txtStock, txtStock->Caption().chopped(1) + QStringLiteral("不能与")
                                        + txtCause->Caption().chopped(1) + QStringLiteral("相同！"));
    } else if (txtStock->ItemID() == 0) {
        return refuse(txtStock, QStringLiteral("请选择") + txtStock->Caption() + QLatin1Char('!'));
    }
    if (isTransfer() && txtCause->ItemID() == 0) return refuse(txtCause, QStringLiteral("请选择出库仓库！"));
    if (twoStores()) {
        // A user bound to a store must have it on one side. With own store 3, a transfer from 5 to
        // 7 is refused, while 3 to 7 and 7 to 3 pass. A user without a bound store is not limited
        // here.
        const common::BoundStore own = common::boundStore(GetConnString(), GetUserID());
        if (own.id > 0 && !own.name.isNull() && txtStock->ItemID() != own.id && txtCause->ItemID() != own.id)
            return refuse(txtCause, QStringLiteral("入库仓库或出库仓库必须是“%1”！").arg(own.name));
    }
    // Kinds 115 and 125 accept a cause typed freely, so the text is tested and not an ItemID.
    if (!twoStores() && txtCause->text().isEmpty())
        return refuse(txtCause, QStringLiteral("请选择") + txtCause->Caption() + QLatin1Char('!'));
    return true;
}

// The kind decides what txtCause and txtOrga mean to SaveData. Kind 31 sends the text and the ID
// of the issuing store, kinds 115 and 125 send the cause text with store 0, and a dispatch sends
// no text but the store's ID and the customer's. The result of SaveData is passed on as the result
// of the save.
bool frmOtherBill::writeBill(QString &billNo, int &interId)
{
    if (!OtherBillData) {
        OtherBillData = std::make_shared<billdata::OtherBill>();
        OtherBillData->Init(GetConnString(), GetCurYear(), GetCurPeriod());
    }
    auto lines = Bill->BillData();
    return OtherBillData->SaveData(TranType(), txtDate->date(), billNo, txtStock->ItemID(),
                                   isDispatch() ? QString() : txtCause->text(), twoStores() ? txtCause->ItemID() : 0,
                                   txtRemark->text(), GetUserID(), interId, lines, Bill->GetBillDetail(),
                                   isDispatch() ? txtOrga->ItemID() : 0);
}

// ---------------------------------------------------------------- schemes

void frmOtherBill::FillSchemeBox()
{
    // Change is tied to ApplyScheme, which itself calls this method. Without the blocker, a Change
    // raised while the list is rebuilt would apply a scheme or open the editor.
    const QSignalBlocker quiet(txtDbStyle);
    txtDbStyle->Clear();
    m_schemes = readSchemes();
    for (const DbScheme &s : m_schemes) txtDbStyle->AddItem(s.name);
    txtDbStyle->AddItem(Separator);
    txtDbStyle->AddItem(DefineScheme);
}

// Runs at each Change of the box, so a text that matches no scheme, such as a half-typed name,
// must do nothing. The first scheme of that exact name is taken.
void frmOtherBill::ApplyScheme()
{
    const QString value = txtDbStyle->text();
    if (value == Separator) return;
    try {
        if (value == DefineScheme) {
            frmDbStyle editor(this);
            editor.exec();
            // Read again however the editor was closed, so that the box and m_schemes agree with
            // the stored schemes.
            FillSchemeBox();
            return;
        }
        for (const DbScheme &s : m_schemes) {
            if (s.name != value) continue;
            // The flags tell a value the scheme leaves out from an empty one: without the flag the
            // box stays as it is, with it even an empty text is set.
            if (s.hasCaption) lblBillType->setText(s.caption);
            if (s.hasInStock) txtStock->setText(s.inStock);
            if (s.hasOutStock) txtCause->setText(s.outStock);
            return;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::bills
