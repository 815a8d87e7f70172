/*
 * Lists goods whose sales in a date range stay below a minimum quantity, together with the dialog
 * that asks for the range and the minimum. The dialog hands both to confirm() as one criteria
 * value, and the window takes m_criteria for its heading labels as well as for the arguments of
 * the database function Rp_UnSalableMxb, which does the selecting. One column table drives the
 * grid: its keys serve as column keys and as the field names looked up in the result, so filling a
 * row needs no code per column beyond the formatting.
 */
#include "salereport/frmRp_Zxfx.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "salereport/module.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zq::salereport::Internal {

namespace {

const QString zxfxName = QStringLiteral("frmRp_Zxfx");
// Column key, which is also the result field the column is filled from, and heading. The
// constructor works with a literal 11, so a pair added here also needs setCols, the loop bound and
// the centred heading range 0 to 10 changed.
const char *const zxfxColumns[][2] = {{"FNumber", "商品代码"},     {"FName", "商品名称"},         {"FProductNo", "货号"},
                                  {"FRetailPrice_1", "零售价"}, {"FUnit", "单位"},             {"FSupplier", "供应商"},
                                  {"FPurDate", "最后进货日期"}, {"FPurPrice", "进价"},         {"FStockQty", "库存数量"},
                                  {"FSaleDate", "最后销售日期"}, {"FSaleQty", "销售数量"}};

}  // namespace

frmRp_ZxFx_1::frmRp_ZxFx_1(QWidget *parent) : CriteriaDialog(parent)
{
    auto *form = new QFormLayout;
    reportframe::addDateRows(form, this, txtFromDate, txtToDate);
    txtQty = new QLineEdit(this);
    txtQty->setObjectName(QStringLiteral("txtQty"));
    // Slow sellers are those sold fewer than the minimum: at 1 the report
    // lists what did not sell at all (at 0 nothing could be below it).
    txtQty->setText(QStringLiteral("1"));
    form->addRow(QStringLiteral("最小销售数量："), txtQty);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_ZxFx_1"), QStringLiteral("滞销商品统计"), form);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_ZxFx_1::cmdOK_Click);
}

void frmRp_ZxFx_1::cmdOK_Click()
{
    // The minimum is a number as typed (fractions kept); "12a" is refused.
    QString text = txtQty->text().trimmed();
    // Thousands separators go before parsing, so "1,200" is read as 1200. An empty box counts as
    // zero and is not an error.
    text.remove(QLatin1Char(','));
    const std::optional<Currency> qty = text.isEmpty() ? std::optional<Currency>(Currency()) : Currency::parse(text);
    if (!qty) {
        ui::MsgBox(QStringLiteral("“最小销售数量”非法的数字格式!"), ui::mb::Exclamation);
        txtQty->setFocus();
        return;
    }
    // Positional: the order has to be that of the members of ZxfxCriteria.
    confirm({txtFromDate->date(), txtToDate->date(), *qty});
}

frmRp_Zxfx::frmRp_Zxfx(QWidget *parent)
    : CriteriaWindow(saleModule(), zxfxName, QStringLiteral("滞销商品统计表"), zxfxName,
                     QStringLiteral("滞销商品明细表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.saveWidthsOnClose = true;
    setFrameOptions(frame);
    layPanel(QStringLiteral("滞销商品统计表"), lblTitle,
             {{&lblDate, "lblDate", "查询日期："}, {&lblQty, "lblQty", "最小销售数量："}, {&lblCount, "lblCount", "记录数："}});
    reportframe::headerRowGrid(*Flex);
    Flex->setCols(11);
    for (int c = 0; c < 11; ++c) {
        Flex->setColKey(c, QString::fromLatin1(zxfxColumns[c][0]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(zxfxColumns[c][1]));
    }
    Flex->setRowHeight(0, 450);
    Flex->setCellAlignment(0, 0, 0, 10, ui::FlexGrid::AlignCenterCenter);
    Flex->setExplorerBar(ui::FlexGrid::ExplorerSortMove);
    // A click on the grid stores its column widths under the window's name. Errors are caught
    // inside the handler because Qt does not support exceptions thrown out of a slot through its
    // event loop.
    connect(Flex, &ui::FlexGrid::Click, this, [this] {
        try {
            module().SaveGridWidths(Flex, zxfxName, true);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    try {
        // Keys and headings must be in place before this call, and afterPageSet() follows it so
        // that the purchase price ends up hidden whatever the format sets for that column.
        module().SetGridFormat(Flex, zxfxName, false);
        afterPageSet();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_Zxfx::showCriteria()
{
    lblDate->setText(
        reportframe::rangeText(QStringLiteral("查询日期："), m_criteria.FromDate, m_criteria.ToDate, QStringLiteral("～")));
    lblQty->setText(QStringLiteral("最小销售数量:") + m_criteria.MinSaleQty.toString());
}

// The query runs before the grid is cut back, so an exception from it leaves the previous list
// standing.
void frmRp_Zxfx::FillData()
{
    ui::WaitCursor wait;
    db::Connection cn(module().GetConnString());
    auto rs = cn.OpenRecordset(QStringLiteral("select * from Rp_UnSalableMxb(?::date, ?::date, ?::numeric, ?::integer)"),
                               {m_criteria.FromDate, m_criteria.ToDate, m_criteria.MinSaleQty.toString(),
                                module().GetUserID()});
    // Row 0 holds the headings and stays; data rows are appended from row 1.
    Flex->setRows(1);
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        const int at = Flex->Rows();
        Flex->setRows(at + 1);
        for (int c = 0; c < Flex->Cols(); ++c) {
            const QString key = Flex->ColKey(c);
            // A field that is null or not in the result at all leaves its cell blank, so a column
            // without a matching field causes no error.
            if (!r.Fields().contains(key) || r[key].isNull()) continue;
            const QVariant v = r[key].Value();
            // Catches FRetailPrice_1 and FPurPrice by part of their key and gives them two fixed
            // decimals. The two quantities keep the text of Currency, without forced decimals from
            // here.
            if (key.contains(QStringLiteral("price"), Qt::CaseInsensitive))
                Flex->setTextMatrix(at, c, vb::Format(v, QStringLiteral("0.00")));
            else if (key == QStringLiteral("FStockQty") || key == QStringLiteral("FSaleQty"))
                Flex->setTextMatrix(at, c, r[key].toCurrency().toString());
            else if (v.typeId() == QMetaType::QDate)
                Flex->setTextMatrix(at, c, reportframe::shortDate(v.toDate()));
            else
                Flex->setTextMatrix(at, c, r[key].toString());
        }
    }
    // The heading row is not a record: 41 rows show as 40, an empty result as 0.
    lblCount->setText(QStringLiteral("记录数：") + QString::number(Flex->Rows() - 1));
}

// The purchase price is out of sight without the right to see it; its
// cells are empty anyway, so print and export show nothing either.
void frmRp_Zxfx::afterPageSet()
{
    if (!module().CanSeePurPrice()) Flex->setColHidden(Flex->ColIndex(QStringLiteral("FPurPrice")), true);
}

// Read from the labels, so these cells repeat what showCriteria() last wrote there.
QStringList frmRp_Zxfx::headerCells() const { return {lblDate->text(), lblQty->text()}; }

QString frmRp_Zxfx::printTitle() const { return lblTitle->text(); }

QString frmRp_Zxfx::exportTitle() const { return lblTitle->text(); }

}  // namespace zq::salereport::Internal
