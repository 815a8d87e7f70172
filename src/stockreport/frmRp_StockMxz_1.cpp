/*
 * Collects dates, store, product, colour and size for the stock ledger. The typed product code is
 * turned into an ItemID by txtItem_LostFocus, which looks it up in the product table and hands
 * over to searchProduct when nothing matches. The resolved product is kept in m_criteria;
 * cmdOK_Click adds the other boxes and accepts only when an ItemID is there. The caller may preset
 * the boxes with Init, and reads criteria() once IsOk() is true.
 */
#include "stockreport/frmRp_StockMxz_1.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "stockreport/frame.h"
#include "stockreport/mdlStockMan.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::stockreport::Internal {

frmRp_StockMxz_1::frmRp_StockMxz_1(reportframe::ReportModule &login, QWidget *parent)
    : QDialog(parent), m_module(login)
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *boxes = new QVBoxLayout(frame);
    // Makes a captioned box with the module's connection and appends it to the frame, so the order
    // of the calls is the order on screen.
    auto box = [&](const char *name, const char *caption) {
        auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), frame);
        b->setObjectName(QString::fromLatin1(name));
        b->setRemoteCnstr(module().GetConnString());
        boxes->addWidget(b);
        return b;
    };
    txtFromDate = box("txtFromDate", "起始日期：");
    txtToDate = box("txtToDate", "截止日期：");
    for (ui::SuperTextbox *d : {txtFromDate, txtToDate}) {
        d->setDataType(3);
        d->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    }
    txtStock = box("txtStock", "仓库名称：");
    txtStock->setItemClassID(5);
    txtStock->setIkpoSoft(QStringLiteral("ikpo"));
    auto *itemRow = new QHBoxLayout;
    // Not made by the helper above, because this box shares its row with the label that shows the
    // product number.
    txtItem = new ui::SuperTextbox(QStringLiteral("商品代码："), frame);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    txtItem->setRefObjectName(QStringLiteral("XqdItemGy.ViewItem"));
    txtItem->setShowType(1);
    txtItem->setRemoteCnstr(module().GetConnString());
    lblProductNo = new QLabel(QStringLiteral("货号："), frame);
    lblProductNo->setObjectName(QStringLiteral("lblProductNo"));
    itemRow->addWidget(txtItem, 1);
    itemRow->addWidget(lblProductNo);
    boxes->addLayout(itemRow);
    txtColor = box("txtColor", "颜色：");
    txtSize = box("txtSize", "尺码：");
    auto *content = new QVBoxLayout;
    content->addWidget(frame);
    const CriteriaButtons buttons = setUpCriteriaDialog(this, QStringLiteral("frmRp_StockMxz_1"), QStringLiteral("库存台帐"), content);
    cmdOK = buttons.ok;
    cmdExit = buttons.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_StockMxz_1::cmdOK_Click);
    // The lookup may raise an Error. It is caught here because exceptions must not pass through
    // Qt's signal delivery.
    connect(txtItem, &ui::SuperTextbox::LostFocus, this, [this] {
        try {
            txtItem_LostFocus();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });

    try {
        // A user bound to a store gets it filled in and locked. Init relies on the locked box to
        // leave the store alone.
        const QString bound = module().GetUserStockName();
        if (!bound.isEmpty()) {
            txtStock->setText(bound);
            txtStock->setEnabled(false);
        }
        const QDate today = QDate::currentDate();
        // The default range runs from the first of the current month to today.
        txtFromDate->setDate(QDate(today.year(), today.month(), 1));
        txtToDate->setDate(today);
        // A product stands ready (one that has moved first): the dialog runs as it opens.
        db::Recordset first;
        // A missing FDel counts as not deleted. Descending order puts true before false, so
        // products with bill entries come first, and the lowest number among them is taken.
        first.Open(QStringLiteral("select i.FNumber from t_icitem i where coalesce(i.FDel, 0) = 0 order by exists "
                                  "(select 1 from ICStockBillEntry e where e.FItemID = i.FItemID) desc, i.FNumber limit 1"),
                   module().GetConnString());
        if (!first.Eof()) {
            txtItem->setText(first["FNumber"].toString());
            // Setting the text does not resolve it. Without this call ItemID would stay 0 and
            // cmdOK_Click would refuse the product.
            txtItem_LostFocus();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_StockMxz_1::Init(const LedgerCriteria &preset)
{
    // This also replaces the product the constructor resolved, so both ways through the function
    // end in txtItem_LostFocus, which fills the product fields again from the box.
    m_criteria = preset;
    try {
        // Nothing asked for yet: the product standing ready stays.
        if (preset.ItemNumber.isEmpty()) return txtItem_LostFocus();
        txtFromDate->setDate(preset.FromDate);
        txtToDate->setDate(preset.ToDate);
        txtItem->setText(preset.ItemNumber);
        txtColor->setText(preset.Color);
        txtSize->setText(preset.Size);
        // A locked store wins over the preset one.
        if (txtStock->isEnabled()) txtStock->setText(preset.StockName);
        txtItem_LostFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_StockMxz_1::txtItem_LostFocus()
{
    // An empty box clears the product, and ItemID 0 is what cmdOK_Click takes as no product
    // chosen.
    const QString code = txtItem->text();
    if (code.isEmpty()) {
        m_criteria.ItemID = 0;
        m_criteria.ProductNo.clear();
        m_criteria.ItemNumber.clear();
        return;
    }
    db::Recordset rs;
    rs.Open(QStringLiteral("select FNumber, FProductNo, FItemID from t_icitem where FNumber = ?"), module().GetConnString(), {code});
    // No exact match: the search gets the typed text and sets the product fields itself, so
    // nothing may be read from the empty recordset.
    if (rs.Eof()) return searchProduct();
    // Number and product number are taken from the record, so that all three fields describe the
    // same product.
    m_criteria.ItemID = rs["FItemID"].toInt();
    m_criteria.ProductNo = rs["FProductNo"].toString();
    m_criteria.ItemNumber = rs["FNumber"].toString();
    lblProductNo->setText(QStringLiteral("货号：") + m_criteria.ProductNo);
}

void frmRp_StockMxz_1::searchProduct()
{
    try {
        // Runs the product search of an external COM object. Its OK property tells whether
        // something was chosen, and the chosen product is read from its properties.
        auto search = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
        com::call(search.get(), QStringLiteral("SearchItem"), {module().GetConnString(), txtItem->text()});
        if (!com::property(search.get(), QStringLiteral("OK")).toBool()) {
            // Leaving the search without a choice also empties the box, so the screen and the
            // criteria both show no product.
            m_criteria.ItemID = 0;
            m_criteria.ItemNumber.clear();
            txtItem->setText(QString());
            lblProductNo->setText(QStringLiteral("货号："));
            return;
        }
        m_criteria.ItemID = com::property(search.get(), QStringLiteral("newItemID")).toInt();
        m_criteria.ItemNumber = com::property(search.get(), QStringLiteral("ItemNumber")).toString();
        m_criteria.ProductNo = com::property(search.get(), QStringLiteral("ProductNo")).toString();
        lblProductNo->setText(QStringLiteral("货号：") + m_criteria.ProductNo);
        // The typed text may have been just a part of a code; the box now shows the full one,
        // which cmdOK_Click copies into the criteria.
        txtItem->setText(m_criteria.ItemNumber);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_StockMxz_1::cmdOK_Click()
{
    // Dates that are empty or no dates never reach the query.
    const QDate from = txtFromDate->date(), to = txtToDate->date();
    // The focus goes to the first date that is wrong: FromDate if it is invalid, otherwise ToDate.
    if (!from.isValid() || !to.isValid()) {
        ui::MsgBox(QStringLiteral("请输入正确的日期！"), ui::mb::Exclamation);
        (from.isValid() ? txtToDate : txtFromDate)->SetFocus();
        return;
    }
    if (!reportframe::datesInOrder(txtFromDate, txtToDate)) return;
    m_criteria.FromDate = from;
    m_criteria.ToDate = to;
    m_criteria.ItemNumber = txtItem->text();
    m_criteria.Color = txtColor->text();
    m_criteria.Size = txtSize->text();
    m_criteria.StockName = txtStock->text();
    // The text alone is not enough: the product must have been resolved to an ID. On refusal m_ok
    // stays as it was and the dialog stays open.
    if (m_criteria.ItemID == 0) {
        ui::MsgBox(QStringLiteral("商品代码不存在，请选择商品！"), ui::mb::Exclamation);
        txtItem->setText(QString());
        return;
    }
    // Set before accept(), which closes the dialog and lets the caller go on to ask IsOk().
    m_ok = true;
    accept();
}

}  // namespace zq::stockreport::Internal
