/*
 * Lists the past drawer takings of one store and till with a totals row beneath them, and lets the
 * clerk delete or print them. init fills the store combo and the till box and then loads the list;
 * later changes in either box load it again. The keys in ListCols tie grid columns to the fields
 * of the query, and the hidden FID column carries the id that DeleteTakings needs. Row positions
 * matter as well: the header is row 0, takings follow by ascending FID, and the totals come last.
 */
#include "pos/frmGetMoney_List.h"

#include "com/registry.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "pos/counterdata.h"
#include "pos/module.h"
#include "pos/takings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace zq::pos {

namespace {

// Serves as the object name and as the key for the grid's format, saved widths, page setup and
// printing. These must share one value, or widths saved under one name would not be found under
// another.
const QString ListForm = QStringLiteral("frmGetMoney_List");
// Each pair is a column key and its caption. The key doubles as the field name read from the
// recordset, so it must match the query exactly.
const char *const ListCols[][2] = {
    {"FDate", "取款时间"},   {"FBegAmount", "钱箱金额"}, {"FGetAmount", "取款金额"}, {"FEndAmount", "留存金额"},
    {"FSumAmount", "销售金额"}, {"FGetCash", "收现金"},   {"FGetBlank", "银行刷卡"},  {"FGetDyq", "收抵用券"},
    {"FGetJfAmount", "积分换金额"}, {"FQkAmount", "欠款金额"}, {"FBiller", "取款人"}, {"FMemo", "备注"}, {"FID", ""}};
// Positions in ListCols: FBegAmount is 1, FQkAmount is 9 and FID is 12. Adding or moving a column
// there means adjusting these, as the money columns are formatted and summed as one unbroken
// range.
constexpr int FirstMoneyCol = 1, LastMoneyCol = 9, IdCol = 12;
constexpr qint64 TotalsBack = 0xC0E0FF;   // RGB(255, 224, 192) as BGR

}  // namespace

frmGetMoney_List::frmGetMoney_List(QWidget *parent) : QDialog(parent)
{
    setObjectName(ListForm);
    setWindowTitle(QStringLiteral("前台取款历史记录"));
    auto *layout = new QVBoxLayout(this);
    m_bands = new ui::ToolBands(this);
    m_bands->addBand(QStringLiteral("band"), ui::BandKind::ToolBar);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("print"), QStringLiteral("打印清单"));
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("pageset"), QStringLiteral("页面格式"));
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("delete"), QStringLiteral("删除历史记录"));
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("deptlabel"), QStringLiteral("零售店名称："), {}, ui::ToolStyle::Label);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("dept"), {}, {}, ui::ToolStyle::Combo);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("machinelabel"), QStringLiteral("收银机号："), {}, ui::ToolStyle::Label);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("exit"), QStringLiteral("关闭"));
    m_till = new TillBox(this);
    if (auto *bar = qobject_cast<QToolBar *>(m_bands->bandWidget(QStringLiteral("band"))))
        bar->insertWidget(m_bands->tool(QStringLiteral("exit")).action(), m_till);
    // The guard keeps signals raised during init from loading a half-prepared list.
    connect(m_till, &TillBox::tillChanged, this, [this](const QString &) {
        if (m_loaded) LoadTakingsList();
    });
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    layout->addWidget(Flex);
    Flex->setCols(int(std::size(ListCols)));
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setEditable(ui::FlexGrid::EditNone);
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, QLatin1String(ListCols[c][0]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(ListCols[c][1]));
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmGetMoney_List::onTool);
    // The tills belong to a store, so the till box is refilled before the list is read for the
    // till it holds.
    connect(m_bands, &ui::ToolBands::ComboChange, this, [this](const QString &) {
        if (!m_loaded) return;
        fillTills();
        LoadTakingsList();
    });
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) { SaveGridWidths(Flex, ListForm, true); });
}

// Looks the store up by the name in the combo and passes 0 when there is none. Errors are left to
// the caller.
void frmGetMoney_List::fillTills()
{
    const auto store = findStore(GetConnString(), m_bands->tool(QStringLiteral("dept")).text());
    m_till->fillFor(GetConnString(), store ? store->id : 0);
}

// A StockID above 0 offers just that store; any other value offers all of them in FNumber order,
// with the first preselected.
void frmGetMoney_List::init(int StockID, const QString &machine)
{
    try {
        ui::Tool dept = m_bands->tool(QStringLiteral("dept"));
        db::Connection cn(GetConnString());
        auto rs = StockID > 0 ? cn.OpenRecordset(QStringLiteral("select FName from t_Stock where FItemID = ?"), {StockID})
                              : cn.OpenRecordset(QStringLiteral("select FName from t_Stock order by FNumber"));
        for (; !rs->Eof(); rs->MoveNext()) dept.addItem(rs->value(0).toString());
        dept.setListIndex(dept.listCount() > 0 ? 0 : -1);
        m_till->setTill(machine);
        fillTills();
        SetGridFormat(Flex, ListForm);
        Flex->setColHidden(IdCol, true);
        Flex->setRowHeightMin(340);
        Flex->setRowHeight(0, 420);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Outside the try, so the boxes respond even when the setup above failed.
    m_loaded = true;
    LoadTakingsList();
}

void frmGetMoney_List::setMachine(const QString &machine)
{
    m_till->setTill(machine);
    LoadTakingsList();
}

void frmGetMoney_List::LoadTakingsList()
{
    ui::WaitCursor wait;
    // Cutting back to the header before the query means a failed read leaves an empty list and not
    // the rows of the store or till shown before.
    Flex->setRows(1);
    try {
        db::Connection cn(GetConnString());
        // Both joins are inner, so a taking appears only if its user and its store exist. coalesce
        // lets a null FMachine match the empty till number. The order by FID puts the newest
        // taking last, which DeleteTakings relies on.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select g.*, u.FUserName as FBiller from Qt_GetMoney g join t_User u on u.FUserID = g.FBillerID "
                           "join t_Stock s on s.FItemID = g.FDeptID where s.FName = ? and coalesce(g.FMachine, '') = ? order by g.FID"),
            {m_bands->tool(QStringLiteral("dept")).text(), m_till->till()});
        // Indexed by grid column, so entry 0 stays unused and entries 1 to 9 match the money
        // columns.
        Currency totals[LastMoneyCol + 1];
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            Flex->setTextMatrix(r, 0, rs->value(QStringLiteral("FDate")).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            for (int c = FirstMoneyCol; c <= LastMoneyCol; ++c) {
                const QVariant v = rs->value(Flex->ColKey(c));
                // A null amount leaves its cell blank and adds nothing to the total.
                if (v.isNull()) continue;
                Flex->setTextMatrix(r, c, vb::Format(v, QStringLiteral("#,0.00")));
                totals[c] += Currency::fromVariant(v);
            }
            for (const char *key : {"FBiller", "FMemo", "FID"})
                Flex->setTextMatrix(r, Flex->ColIndex(QLatin1String(key)), rs->value(QLatin1String(key)).toString());
        }
        // More than the header row means at least one taking was read; an empty list gets no
        // totals row.
        if (Flex->Rows() > 1) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            Flex->setTextMatrix(r, 0, QStringLiteral("合计"));
            for (int c = FirstMoneyCol; c <= LastMoneyCol; ++c)
                Flex->setTextMatrix(r, c, vb::Format(totals[c].toVariant(), QStringLiteral("#,0.00")));
            Flex->setCellBackColor(r, 0, r, Flex->Cols() - 1, TotalsBack);
            Flex->Select(r, 0);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Checks the right before putting any question, then asks once for an older taking and twice for
// the newest.
void frmGetMoney_List::DeleteTakings()
{
    try {
        CheckRight(QStringLiteral("912"));
        const int r = Flex->Row();
        // Row 0 is the header, so anything below 1 means no taking is selected.
        if (r < 1) return;
        if (ui::MsgBox(QStringLiteral("您将删除“ ") + Flex->TextMatrix(r, 0) + QStringLiteral("”的取款记录，是否继续？"),
                       ui::mb::YesNo | ui::mb::Question)
            != ui::mb::Yes)
            return;
        // The last row holds the totals, so the newest taking sits just above it. With three
        // takings there are 5 rows, and 5 - 2 = 3 is the third taking.
        const bool newest = r == Flex->Rows() - 2;
        if (newest && ui::MsgBox(QStringLiteral("注意，您将删除最后一次的取款记录，是否继续？"), ui::mb::YesNo | ui::mb::Question)
                          != ui::mb::Yes)
            return;
        // The totals row has no FID; its empty text converts to 0, so no stored taking is touched
        // for it.
        const int id = Flex->TextMatrix(r, IdCol).toInt();
        if (id > 0) {
            // The scope covers the delete call alone; the questions before it and the grid change
            // after it stay outside.
            const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("取款记录"));
            deleteTakings(GetConnString(), id);
        }
        // Reached only when deleteTakings did not throw, so after a failed delete the row stays on
        // screen.
        Flex->RemoveItem(r);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The keys are those given to addTool in the constructor; a key without a branch here does
// nothing.
void frmGetMoney_List::onTool(const QString &key)
{
    try {
        if (key == QLatin1String("delete")) {
            DeleteTakings();
        } else if (key == QLatin1String("exit")) {
            accept();
        } else if (key == QLatin1String("pageset")) {
            common::ShowPageSet(Flex, GetConnString(), Flex->Cols() - 1, ListForm);
        } else if (key == QLatin1String("print")) {
            auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
            const QVariantList header{QVariantList{QStringLiteral("专卖店：") + m_bands->tool(QStringLiteral("dept")).text(),
                                                   QStringLiteral("收银机号：") + m_till->till()}};
            // The grid travels as a bare QObject pointer, which passes no ownership: Flex remains
            // a child of this dialog.
            com::call(printer.get(), QStringLiteral("DoPrint"),
                      {true, GetConnString(), ListForm, QStringLiteral("钱箱取款清单"), header,
                       QVariant::fromValue<QObject *>(Flex)});
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::pos
