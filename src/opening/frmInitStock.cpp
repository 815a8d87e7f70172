/*
 * Edits the opening stock of one store at a time and replaces that store's rows in ICInitData and
 * ICInitData_Entry on saving. The constructor runs Form_Load, which fills the store list but
 * selects none; choosing a store goes through cmbStock_Click, which saves the previous store's
 * lines before it loads the new ones. The store id, the previous list index and the change flag
 * must stay in step, because writeLines writes under the stored id and not under what the list
 * shows. Toolbar actions other than exit need a chosen store.
 */
#include "opening/frmInitStock.h"

#include "billgrid/bill.h"
#include "billdata/stockbill.h"
#include "bills/frmBillZkRate.h"
#include "com/registry.h"
#include "common/columnlimits.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "opening/module.h"
#include "products/frmItem.h"
#include "products/spitem.h"
#include "ui/typededits.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::opening {

namespace mb = ui::mb;

namespace {
const QString StockFormatKey = QStringLiteral("frmInitStock0");   // the window's name and the bill kind
}

frmInitStock::frmInitStock(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmInitStock"));
    setWindowTitle(QStringLiteral("商品库存初始化"));
    WindowFrame f = buildWindowFrame(this, QStringLiteral("商品库存初始化"),
                                     {{"preview", "预览"}, {"print", "打印"}, {"pageset", "设置表格格式"},
                                      {"readbarcode", "采集条形码"}, {"item", "引用商品"}, {"save", "保存"},
                                      {"insert", "插入行"}, {"delete", "删除行"}, {"zkrate", "整单折率"},
                                      {"exit", "退出"}});
    actBar = f.actBar;
    nuvTip = f.nuvTip;
    // Served by the same handler, not placed on the band.
    actBar->addBand(QStringLiteral("more"), ui::BandKind::Popup);
    actBar->addTool(QStringLiteral("more"), QStringLiteral("refresh"), QStringLiteral("刷新"));
    actBar->addTool(QStringLiteral("more"), QStringLiteral("excel"), QStringLiteral("引出"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmInitStock::actBar_ToolClick);

    lblPeriod = addPeriodLabel(f);
    f.tipRow->addSpacing(24);
    lblStock = new QLabel(QStringLiteral("仓库："), nuvTip);
    lblStock->setObjectName(QStringLiteral("lblStock"));
    f.tipRow->addWidget(lblStock);
    cmbStock = new QComboBox(nuvTip);
    cmbStock->setObjectName(QStringLiteral("cmbStock"));
    cmbStock->setMinimumWidth(160);
    f.tipRow->addWidget(cmbStock);
    f.tipRow->addStretch();
    // activated is sent for a choice by the user only, so the setCurrentIndex calls in Form_Load
    // and cmbStock_Click do not come back into this handler.
    connect(cmbStock, &QComboBox::activated, this, [this] { cmbStock_Click(); });

    InitBill = new billgrid::Bill(this);
    InitBill->setObjectName(QStringLiteral("InitBill"));
    f.body->addWidget(InitBill, 1);
    connect(InitBill, &billgrid::Bill::Changed, this, [this] { m_changed = true; });
    // Lets eventFilter notice that the grid gets the focus while no store is chosen.
    InitBill->flex()->installEventFilter(this);

    setWindowState(Qt::WindowMaximized);
    // Runs last, because it uses the grid, the store list, the period label and the toolbar made
    // above.
    Form_Load();
}

// Defined here, where products/spitem.h gives the full type held by m_objItem, which a unique_ptr
// needs to delete its object.
frmInitStock::~frmInitStock() = default;

void frmInitStock::Form_Load()
{
    try {
        ui::WaitCursor wait;
        m_workKey = GetNewWorkKey();
        int userId = GetUserID();
        InitBill->init(0, GetConnString(), userId, m_workKey);
        {
            db::Connection cn(GetConnString());
            for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FName from t_Stock order by FNumber"));
                 !rs->Eof(); rs->MoveNext())
                cmbStock->addItem(rs->value(1).toString(), rs->value(0).toInt());
        }
        // A QComboBox selects its first entry by itself when items are added to an empty one.
        // Index -1 undoes that, and the toolbar and the focus check take it to mean that no store
        // is chosen.
        cmbStock->setCurrentIndex(-1);
        m_prevStockIndex = -1;
        const InitSettings s = ReadInitSettings();
        lblPeriod->setText(s.startCaption());
        // The product, barcode and discount tools are locked along with the row tools because they
        // change lines too. Preview, print and page setup stay available.
        if (!s.editable()) {
            enableTools(actBar, {"save", "insert", "delete", "zkrate", "readbarcode", "item"}, false);
            InitBill->setDisableEdit(true);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmInitStock::cmbStock_Click()
{
    const int index = cmbStock->currentIndex();
    // Choosing the store already shown does nothing, so its unsaved lines are neither saved nor
    // loaded again.
    if (index == m_prevStockIndex) return;
    // The list already shows the new store, but m_stockId still holds the old one, so the lines
    // are saved where they belong. This must stay ahead of the assignment below. If the save does
    // not let the user go on, the list returns to the old store.
    if (!SaveData(true)) {
        cmbStock->setCurrentIndex(m_prevStockIndex);
        return;
    }
    try {
        ui::WaitCursor wait;
        // By id: two stores may share a name.
        m_stockId = cmbStock->itemData(index).toInt();
        m_workKey = GetNewWorkKey();
        InitBill->Reinit(0, GetConnString(), GetUserID(), m_workKey);
        InitBill->FillData_Init(m_stockId);
        // Cleared after the fill, so that anything the grid reported through Changed while loading
        // does not count as an edit by the user.
        m_changed = false;
        m_prevStockIndex = index;
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Returns false when an open entry is not accepted or saveChanges does not let the caller go on;
// the grid's SaveDataOK is then not called. cmbStock_Click, the refresh tool and closeEvent all
// stop on false, which keeps the lines on screen.
bool frmInitStock::SaveData(bool askFirst)
{
    // The close and a change of store come by here: what is typed first.
    if (!ui::takeTypedEdits(this)) return false;
    if (!saveChanges(m_changed, askFirst, [this](db::Connection &cn) { writeLines(cn); },
                     QStringLiteral("保存数据成功！")))
        return false;
    InitBill->SaveDataOK();
    return true;
}

// The store's rows replaced by the grid's lines, numbered from 0 in the
// order the grid hands them over, and their colour and size rows; a line
// of a product without sizes gets one row of size 0 for the close.
void frmInitStock::writeLines(db::Connection &cn)
{
    auto lines = InitBill->BillData();
    static const QStringList lineFields{QStringLiteral("FItemID"),      QStringLiteral("FRowKey"),
                                        QStringLiteral("FQty"),         QStringLiteral("FPrice"),
                                        QStringLiteral("FAmount"),      QStringLiteral("FZkRate"),
                                        QStringLiteral("FRetailPrice"), QStringLiteral("FRetailAmount")};
    // The lines are checked before the deletes, so a refused row ends the save before any stored
    // row is touched.
    common::refuseBadRows(QStringLiteral("ICInitData"), lineFields, billdata::readAllRows(lines.get(), lineFields));
    // Both tables are cleared for this store only. If the grid has no lines, the inserts below add
    // nothing and the store ends up without opening stock.
    cn.Execute(QStringLiteral("delete from ICInitData where FStockID = ?"), {m_stockId});
    cn.Execute(QStringLiteral("delete from ICInitData_Entry where FStockID = ?"), {m_stockId});
    // Counts up with each line written: three lines get 0, 1 and 2.
    int entryId = 0;
    if (lines->RecordCount() > 0) {
        // MoveFirst is needed because the check above has already read through the same recordset.
        for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext()) {
            cn.Execute(QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                      "FAmount, FZkRate, FRetailPrice, FRetailAmount) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {m_stockId, entryId++, lines->value("FItemID"), lines->value("FRowKey"), lines->value("FQty"),
                        lines->value("FPrice"), lines->value("FAmount"), lines->value("FZkRate"),
                        lines->value("FRetailPrice"), lines->value("FRetailAmount")});
        }
    }
    // Only the rows of a line written: none left by a line deleted or retyped.
    const billdata::RowValues held = billdata::readAllRows(lines.get(), lineFields);
    // The details come from a recordset of their own and are matched against the lines just
    // written. The values d[0] to d[5] follow the insert's column order from FItemID to FQty.
    for (const QVariantList &d : billdata::readLineDetails(InitBill->GetBillDetail().get(), held))
        cn.Execute(QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, "
                                  "FColorEntryID, FQty) values (?, ?, ?, ?, ?, ?, ?)"),
                   {m_stockId, d[0], d[1], d[2], d[3], d[4], d[5]});
    // Must run after the detail inserts, since the last condition looks for them. A line of 5
    // pieces whose product has no size group, and which got no detail row, receives one row with
    // size 0, an empty colour and quantity 5. A product whose group has sizes gets no such row,
    // even if no details were entered.
    cn.Execute(QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, "
                              "FColorEntryID, FQty) "
                              "select d.FStockID, d.FItemID, d.FRowKey, 0, '', 0, d.FQty from ICInitData d "
                              "join t_ICItem i on i.FItemID = d.FItemID "
                              "where d.FStockID = ? and (coalesce(i.FSizeID, 0) = 0 "
                              "or not exists (select 1 from t_Size s where s.FParentID = i.FSizeID)) "
                              // A line handed its colours keeps them.
                              "and not exists (select 1 from ICInitData_Entry e where e.FStockID = d.FStockID "
                              "and e.FRowKey = d.FRowKey and e.FItemID = d.FItemID)"),
               {m_stockId});
}

void frmInitStock::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    // Exit is let through so the window can be closed before a store is picked; the other tools
    // would work on a store that is not chosen yet.
    if (k != QLatin1String("exit") && cmbStock->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择仓库名称！"), mb::Information);
        return;
    }
    try {
        if (k == QLatin1String("preview")) {
            PrintGrid(false);
        } else if (k == QLatin1String("print")) {
            PrintGrid(true);
        } else if (k == QLatin1String("pageset")) {
            ShowPageSet(InitBill->flex(), InitBill->flex()->Cols() - 4, StockFormatKey);
            InitBill->HideFlexCol();
        } else if (k == QLatin1String("readbarcode")) {
            InitBill->ReadBarCode();
        } else if (k == QLatin1String("item")) {
            showProductPicker();
        } else if (k == QLatin1String("save")) {
            SaveData(false);
        } else if (k == QLatin1String("insert")) {
            InitBill->InsertTableRow();
        } else if (k == QLatin1String("delete")) {
            InitBill->DeleteTableRow();
        } else if (k == QLatin1String("zkrate")) {
            bills::frmBillZkRate dialog(this);
            dialog.exec();
            // The flag is set by hand, so the new rate counts as a change whether or not the grid
            // reports it. Leaving the dialog without OK changes nothing.
            if (dialog.OK()) {
                InitBill->BillZkRate(dialog.ZkRate());
                m_changed = true;
            }
        } else if (k == QLatin1String("refresh")) {
            // Loading again replaces the lines in the grid, so pending changes are settled first;
            // a false answer leaves the grid as it is.
            if (SaveData(true)) InitBill->FillData_Init(m_stockId);
        } else if (k == QLatin1String("excel")) {
            ExportToExcel();
        } else if (k == QLatin1String("exit")) {
            close();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmInitStock::showProductPicker()
{
    // The picker is made at first use and kept. The connection belongs inside this block: made on
    // each call, it would add a picked product several times.
    if (!m_objItem) {
        m_objItem = std::make_unique<products::SpItem>();
        // The handler runs from the picker's signal, possibly outside the toolbar's try block, so
        // it shows its own errors.
        connect(m_objItem.get(), &products::SpItem::SelectItem, this, [this](int itemId) {
            try {
                InitBill->AddItemToBill(itemId);
            } catch (const Error &e) {
                ui::showError(e);
            }
        });
    }
    m_objItem->ShowItem(GetConnString(), GetUserID(), true);
}

void frmInitStock::PrintGrid(bool printNow)
{
    auto printer = com::createObject(QStringLiteral("XqdPrinter.DoPrint"));
    com::call(printer.get(), QStringLiteral("DoPrint"),
              {printNow, GetConnString(), objectName(), QStringLiteral("商品库存初始化"),
               QVariantList{QVariant(QStringList{QStringLiteral("仓库名称：") + cmbStock->currentText(), QString()})},
               QVariant::fromValue(static_cast<QObject *>(InitBill->flex()))});
}

void frmInitStock::ExportToExcel()
{
    common::ExportGrid(InitBill->flex(), cmbStock->currentText() + QStringLiteral("期初库存"));
}

// A refused or cancelled save ignores the event and the window stays open with its lines.
void frmInitStock::closeEvent(QCloseEvent *event)
{
    bool goOn = false;
    {
        ui::WaitCursor wait;
        goOn = SaveData(true);
    }
    // The grid keeps its colour and size rows in memory: no work table rows
    // are left behind to remove.
    if (goOn) event->accept();
    else event->ignore();
}

bool frmInitStock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InitBill->flex() && event->type() == QEvent::FocusIn && cmbStock->currentIndex() < 0) {
        // The message waits until the focus event has been handled, because a box opened inside it
        // would move the focus again. The store is checked once more, as one may have been chosen
        // by then. The event itself is passed on, not swallowed.
        QTimer::singleShot(0, this, [this] {
            if (cmbStock->currentIndex() >= 0) return;
            ui::MsgBox(QStringLiteral("请选择仓库!"), mb::Exclamation);
            cmbStock->setFocus();
        });
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::opening
