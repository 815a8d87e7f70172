/*
 * Shows the bill summary as a size matrix under a panel of labels. The dialog from newDialog
 * supplies the criteria, showCriteria writes them on the labels, and FillData runs billTotal, lays
 * out the columns for the sizes found and fills them. The printed heading is read back from the
 * labels, so it matches the grid only after showCriteria has run for the same criteria. The
 * purchase-price right is applied in the query, in the matrix and in the column's visibility.
 */
#include "reportframe/billsummarywindow.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/billsummarydialog.h"
#include "settings/settings.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace zq::reportframe {

namespace {

// The grid's layout is read and saved under this key. It does not depend on the options, so the
// libraries' windows share their column widths within one database.
const QString billHzbKey = QStringLiteral("frmRp_BillHzb");

}  // namespace

frmRp_BillHzb::frmRp_BillHzb(ReportModule &module, const BillSummaryOptions &options, QWidget *parent)
    : CriteriaWindow(module, QStringLiteral("frmRp_BillHzb"), QStringLiteral("业务单据汇总表"), billHzbKey,
                     QStringLiteral("业务单据汇总表"), parent),
      m_options(options)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("业务单据汇总表"));
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), panel());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblDate = label("lblDate", "");
    lblDate->setText(m_options.dateCaption);
    lblFilter = label("lblFilter", "");
    lblInStock = label("lblInStock", m_options.twoStores ? "入库仓库：" : "");
    lblOutStock = label("lblOutStock", "出库仓库：");
    if (!m_options.twoStores) {
        lblInStock->setObjectName(QStringLiteral("lblStock"));
        lblInStock->setText(m_options.storeLabel);
    }
    if (m_options.supplierBox) {
        // Without the supplier box lblSupplier stays null, which showCriteria and headerCells test
        // for.
        lblSupplier = label("lblSupplier", "供应商：");
        labels->addWidget(lblSupplier, 2, 2);
    }
    labels->addWidget(lblTitle, 0, 0, 1, 4, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(label("Label1", "高级条件："), 1, 1);
    labels->addWidget(lblFilter, 1, 2);
    labels->addWidget(lblInStock, 2, 0);
    labels->addWidget(lblOutStock, 2, 1);
    setWindowTitle(lblTitle->text());
    initGrid();
}

// Gives the window its four leading headings before any query has run; FillData lays out the full
// set of columns, since the sizes are known only then.
void frmRp_BillHzb::initGrid()
{
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setRowHeight(0, 400);
    Flex->setCols(4);
    const char *const keys[] = {"FNumber", "FName", "FProductNo", "FColor"};
    const char *const captions[] = {"商品代码", "商品名称", "货号", "颜色"};
    for (int c = 0; c < 4; ++c) {
        Flex->setColKey(c, QString::fromLatin1(keys[c]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(captions[c]));
        Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    Flex->setCellAlignment(0, 0, 0, 3, ui::FlexGrid::AlignCenterCenter);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
}

std::unique_ptr<frmRp_BillHzb_1> frmRp_BillHzb::newDialog()
{
    // The dialog keeps a reference to m_options, so it must not outlive this window. The
    // unique_ptr may own it although it has a parent: a QObject destroyed early leaves its
    // parent's list and is not deleted twice.
    return std::make_unique<frmRp_BillHzb_1>(module(), m_options, this);
}

void frmRp_BillHzb::showCriteria()
{
    const BillHzbCriteria &c = m_criteria;
    lblFilter->setText(c.QueryTip);
    if (m_options.twoStores) {
        lblInStock->setText(QStringLiteral("入库仓库：") + c.InStock);
        // In the two-store layout a side without a name gets no label, and headerCells then leaves
        // it out of the printed heading.
        lblInStock->setHidden(c.InStock.isEmpty());
        lblOutStock->setText(QStringLiteral("出库仓库：") + c.OutStock);
        lblOutStock->setHidden(c.OutStock.isEmpty());
    } else {
        // With one box the dialog fills at most one of the two names, on the kind's own side, so
        // whichever is set is the store. If neither is, the label says all stores.
        const QString store = c.InStock.isEmpty() ? c.OutStock : c.InStock;
        lblInStock->setText(m_options.storeLabel + (store.isEmpty() ? billSummaryAllStores() : store));
        lblOutStock->setHidden(true);
    }
    if (lblSupplier) lblSupplier->setText(QStringLiteral("供应商：") + (c.Supplier.isEmpty() ? billSummaryAllStores() : c.Supplier));
    // A kind the options don't list leaves the previous title standing.
    for (const BillSummaryKind &k : m_options.kinds)
        if (k.kind == c.TranType) lblTitle->setText(QString::fromUtf8(k.title));
    setWindowTitle(lblTitle->text());
    lblDate->setText(rangeText(m_options.dateCaption, c.FromDate, c.ToDate));
}

void frmRp_BillHzb::FillData()
{
    ui::WaitCursor wait;
    // The same decision as in afterPageSet: amounts that are not at purchase prices are shown to
    // everyone.
    const bool showCost = !m_options.amountIsCost || module().CanSeePurPrice();
    // The work tables are the connection's own: query and sizes on one.
    db::Connection cn(module().GetConnString());
    auto rs = billTotal(module(), m_options, m_criteria.FromDate, m_criteria.ToDate, m_criteria.QuerySql,
                        m_criteria.TranType, m_criteria.InStock, m_criteria.OutStock, &cn, m_criteria.Supplier);
    // Sizes in their group's order (S M L XL), as every size matrix lays them.
    const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
    std::vector<common::MatrixRecord> records;
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        common::MatrixRecord m;
        m.item = r["FItemID"].toString();
        // Product and colour together name a line of the matrix. Red in S with 2 pieces and in M
        // with 3 arrives as two records that share item and row and differ in the size.
        m.row = r["FColor"].toString();
        m.cells = {{"FNumber", r["FNumber"].toString()},
                   {"FName", r["FName"].toString()},
                   {"FProductNo", r["FProductNo"].toString()},
                   {"FColor", r["FColor"].toString()}};
        // A missing retail price leaves its cell out instead of showing 0.00; a price of 12.5 is
        // shown as 12.50.
        if (!r["FRetailPrice"].isNull())
            m.cells.emplace_back("FRetailPrice", vb::Format(r["FRetailPrice"].Value(), QStringLiteral("0.00")));
        m.sizeId = r["FSizeID"].toInt();
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        m.amount = r["FAmount"].toCurrency();
        m.retailAmount = r["FRetailAmount"].toCurrency();
        records.push_back(std::move(m));
    }

    // Holds back repainting while the columns are rebuilt and filled.
    Flex->setRedraw(false);
    // The columns depend on the sizes in this result, so they are built anew for each query. The
    // purchase library's width of 500 goes before the module's; the others leave it at 0 and take
    // the module's.
    m_header = common::buildMatrixColumns(
        *Flex, {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("货号"), QStringLiteral("颜色")}, sizes,
        {{"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0},
         {"FQty", QStringLiteral("数量"), ui::FlexGrid::AlignRightCenter, 0},
         {"FAmount", QStringLiteral("金额"), ui::FlexGrid::AlignRightCenter, 0},
         {"FRetailAmount", QStringLiteral("零售金额"), ui::FlexGrid::AlignRightCenter, 0}},
        m_options.sizeWidth > 0 ? m_options.sizeWidth : module().GetSizeColWidth());
    // The stored layout needs the columns in place, so it is applied after they are built.
    module().SetGridFormat(Flex, billHzbKey, false);
    common::fillSizeMatrix(*Flex, m_header, records, showCost);
    // Runs after the layout so that hiding the amount column has the last word.
    afterPageSet();
    Flex->setRedraw(true);
}

QStringList frmRp_BillHzb::headerCells() const
{
    QStringList cells{lblDate->text()};
    // isHidden reports what setHidden was told, even while the window itself is not on screen;
    // isVisible would then be false for the labels.
    if (!lblInStock->isHidden()) cells << lblInStock->text();
    if (!lblOutStock->isHidden()) cells << lblOutStock->text();
    if (lblSupplier) cells << lblSupplier->text();
    return cells;
}

QString frmRp_BillHzb::printTitle() const { return lblTitle->text(); }

// Without the cost right the amount at bill prices stays out of sight.
void frmRp_BillHzb::afterPageSet()
{
    const int col = Flex->ColIndex(QStringLiteral("FAmount"));
    // The column is missing until FillData has built it, because initGrid makes only the first
    // four; the index is then negative.
    if (col >= 0 && m_options.amountIsCost && !module().CanSeePurPrice()) Flex->setColHidden(col, true);
}

// The column's number is not needed, as the whole layout is saved each time.
void frmRp_BillHzb::afterColumnResize(int) { saveColumnWidths(); }

void frmRp_BillHzb::saveColumnWidths()
{
    db::Connection cn(module().GetConnString());
    // Must be open before the lock is taken: the advisory lock lasts until the transaction ends,
    // and the free position has to be found and used within it.
    db::Transaction tx(cn);
    // One PC at a time writes the layout, so a free position it takes is
    // not taken by another saving at the same moment.
    cn.Execute(QStringLiteral("select pg_advisory_xact_lock(hashtext('t_BillFormat'), hashtext(?))"), {billHzbKey});
    for (int c = 0; c < Flex->Cols(); ++c) {
        const QString key = Flex->ColKey(c);
        // Stored rows are found by key, so a column without one can't be saved.
        if (key.isEmpty()) continue;
        // A column dragged down to 10 is stored as 50, so it can still be seen and gripped next
        // time.
        const int width = std::max(Flex->ColWidth(c), 50);
        const qint64 updated = cn.Execute(
            QStringLiteral("update t_BillFormat set FColWidth = ? where FBillName = ? and FColKey = ?"),
            {width, billHzbKey, key});
        // No row was updated, so the column is new to the layout. It goes behind the highest
        // position: after 0 to 5 it gets 6. In an empty layout the maximum is null, but the
        // aggregate still returns one row, and the column gets 0.
        if (updated > 0) continue;
        // A position another column of the layout holds is never taken.
        cn.Execute(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColKey, FColWidth) "
                                  "select ?, coalesce(max(FColID) + 1, 0), ?, ? from t_BillFormat where FBillName = ?"),
                   {billHzbKey, key, width, billHzbKey});
    }
    // The new widths take effect together, and the lock is released for the next PC.
    tx.commit();
}

}  // namespace zq::reportframe
