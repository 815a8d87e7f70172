/*
 * Shows the bills of one kind in a grid whose columns come from ICBillFormat, and runs the
 * commands on them. Init gives the kind, load builds the columns on first show, and a confirmed
 * condition goes through setCondition to FillList, which reads the bills and ends with AddTotalRow
 * and UpdateTools. The commands work out their bills from the FInterID cell text through billOf,
 * then open an entry window or change the bill in the database. Afterwards they read the list
 * again or patch the grid and rebuild the total. Column keys tie the parts together, so a layout
 * may lack a column and col then gives a negative index.
 */
#include "cash/frmCashBillList.h"

#include "billdata/PublicData.h"
#include "cash/CashBill.h"
#include "cash/CashBillData.h"
#include "com/registry.h"
#include "common/gridformat.h"
#include "common/money.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/savescope.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace zq::cash {

using ui::FlexGrid;
namespace mb = ui::mb;

namespace {

constexpr qint64 Red = 0x0000FF;           // RGB(255, 0, 0) as the grid takes it (BGR)
constexpr qint64 SubtotalTint = 0xE4ECF1;  // RGB(241, 236, 228)
constexpr qint64 TotalTint = 0xD1EEC1;     // RGB(193, 238, 209)
// Written into FDeleted by BlankOut and looked for in FChecked by UpdateTools, which compares the
// cell with exactly this text.
const QString Mark = QStringLiteral("※");
// Also the sign by which AddTotalRow knows its own row again: it looks for this text in the FDate
// column of the last row.
const QString TotalCaption = QStringLiteral("合计");


// Decides by the column key whether a cell is shown as money. Case is dropped first, so "FAmount"
// becomes "famount" and matches; a key such as "FBillNo" goes through the plain text conversion
// instead.
bool isAmountKey(const QString &key)
{
    const QString k = key.toLower();
    return k.contains(QLatin1String("amount")) || k.startsWith(QLatin1String("fcash_"));
}

const QString Settings = QStringLiteral("ZqSyJxc");
const QString Section = QStringLiteral("DefaultValue");

}  // namespace

// Only builds the widgets and their connections. The grid has no columns of its own yet: these
// depend on the kind, which Init sets later, and are made in load.
frmCashBillList::frmCashBillList(const CashContext &ctx, QWidget *parent) : QWidget(parent, Qt::Window), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmCashBillList"));
    setWindowTitle(QStringLiteral("单据清单"));
    // Closing destroys the window, so it has to be created with new, and pointers to it are stale
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar);
    actBar->addBand(QStringLiteral("popupmenu"), ui::BandKind::Popup);
    const std::pair<const char *, const char *> tools[] = {
        {"print", "打印"},  {"preview", "预览"}, {"pageset", "页面"},   {"export", "导出"},   {"new", "新增"},
        {"modify", "修改"}, {"saveas", "复制"},  {"delete", "删除"},    {"check", "审核"},    {"uncheck", "反审核"},
        {"blankout", "作废"}, {"unblankout", "复用"}, {"refresh", "刷新"}, {"filter", "过滤"}, {"exit", "关闭"},
    };
    // Both bands get the same keys, so a click on the toolbar and one in the popup menu reach the
    // same branch of actBar_ToolClick.
    for (const auto &t : tools) {
        actBar->addTool(QStringLiteral("main"), QString::fromLatin1(t.first), QString::fromUtf8(t.second));
        actBar->addTool(QStringLiteral("popupmenu"), QString::fromLatin1(t.first), QString::fromUtf8(t.second));
    }
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmCashBillList::actBar_ToolClick);
    outer->addWidget(actBar->bandWidget(QStringLiteral("main")));

    nuvTip = new ui::TitleLabel(this);
    nuvTip->setObjectName(QStringLiteral("nuvTip"));
    auto *tipRow = new QHBoxLayout(nuvTip);
    tipRow->addStretch();
    auto *labels = new QVBoxLayout;
    lblFilter = new QLabel(QStringLiteral("查询条件："), nuvTip);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblBillQty = new QLabel(QStringLiteral("单据数："), nuvTip);
    lblBillQty->setObjectName(QStringLiteral("lblBillQty"));
    labels->addWidget(lblFilter);
    labels->addWidget(lblBillQty);
    tipRow->addLayout(labels);
    nuvTip->setMinimumHeight(60);
    outer->addWidget(nuvTip);

    Flex = new FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    outer->addWidget(Flex, 1);
    // Row 0 is the header; a double click there must not open a bill.
    connect(Flex, &FlexGrid::DblClick, this, [this] {
        if (Flex->Row() > 0) ModifyBill();
    });
    connect(Flex, &FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2) actBar->popupBand(QStringLiteral("popupmenu"), QCursor::pos());
    });
    // Moving sideways within a row changes no bill state, so the tools are worked out again only
    // for a new row.
    connect(Flex, &FlexGrid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (newRow != oldRow) UpdateTools(newRow);
    });
    connect(Flex, &FlexGrid::AfterMoveColumn, this, [this](int, int &) { saveColumnOrder(); });
    // A negative row with a valid column means a column was resized; row height changes are not
    // stored.
    connect(Flex, &FlexGrid::AfterUserResize, this, [this](int row, int c) {
        if (row < 0 && c >= 0) saveColumnWidth(c);
    });
    // Key presses go to the widget with the focus, so the filter sits on the window and on the
    // grid. Without the second one the Delete key pressed in the grid would not reach eventFilter.
    installEventFilter(this);
    Flex->installEventFilter(this);
    setWindowState(Qt::WindowMaximized);
}

// Has to come before load, which reads the layout for m_kind and does so once. The captions and
// fields are kept for the condition dialogs.
void frmCashBillList::Init(int kind, const QStringList &captions, const QStringList &fields)
{
    m_kind = kind;
    m_captions = captions;
    m_fields = fields;
}

// Negative when the kind's layout has no such column; callers test for that before they touch a
// cell.
int frmCashBillList::col(const char *key) const { return Flex->ColIndex(QLatin1String(key)); }

// Gives 0 for the header, a row out of range or a layout without FInterID. Subtotal and total rows
// have nothing written in that cell, so callers test for an id above 0 to tell bill rows from
// them.
int frmCashBillList::billOf(int row) const
{
    const int c = col("FInterID");
    if (c < 0 || row < 1 || row >= Flex->Rows()) return 0;
    return int(Currency::fromString(Flex->TextMatrix(row, c)).toInt64Truncated());
}

int frmCashBillList::currentBill() const { return billOf(Flex->Row()); }

void frmCashBillList::load()
{
    if (m_loaded) return;
    // Set before the work, so a Form_Load that fails shows its error once and is not run again at
    // the next show.
    m_loaded = true;
    Form_Load();
}

// The columns must exist before the window appears. Form_Load also sets the caption tested below,
// which stays empty if it fails before that point; then no condition is asked for.
void frmCashBillList::showEvent(QShowEvent *event)
{
    load();
    QWidget::showEvent(event);
    if (!m_asked && !nuvTip->Caption().isEmpty()) {
        // The first condition is asked for once the list shows.
        m_asked = true;
        // Queued, so the dialog opens after this event has been handled and the list window is up
        // behind it, not from inside the show event.
        QMetaObject::invokeMethod(this, [this] { AskCondition(); }, Qt::QueuedConnection);
    }
}

// Reads the layout in FColIndex order, which becomes the column order on the screen, then applies
// the stored font and row height. Title and tools come last, when the columns they look up are
// there.
void frmCashBillList::Form_Load()
{
    ui::WaitCursor wait;
    try {
        // The body may run more than once. It therefore starts by taking the grid back to one row
        // and no columns; otherwise a second run would append the columns to those of the first.
        retryOnLock([&] {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FColName, FColKey, coalesce(FColHidden, 0) as FColHidden, FColWidth, FColAlign "
                                   "from ICBillFormat where FTranType = ? and FCateGory = 1 order by FColIndex"),
                    m_ctx.connString, {m_kind});
            Flex->setRows(1);
            Flex->setFixedRows(1);
            Flex->setFixedCols(0);
            Flex->setCols(0);
            for (; !rs.Eof(); rs.MoveNext()) {
                const int c = Flex->Cols();
                Flex->setCols(c + 1);
                Flex->setTextMatrix(0, c, rs["FColName"].toString());
                Flex->setColKey(c, rs["FColKey"].toString());
                Flex->setColHidden(c, rs["FColHidden"].toInt() != 0);
                Flex->setColWidth(c, rs["FColWidth"].toInt());
                Flex->setColAlignment(c, rs["FColAlign"].toInt());
            }
        });
        for (int c = 0; c < Flex->Cols(); ++c) Flex->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
        Flex->setRowHeight(0, 420);
        Flex->setSelectionMode(FlexGrid::SelectionListBox);
        const QString font = settings::GetSetting(Settings, Section, QStringLiteral("BillList.Font"), QStringLiteral("宋体,10"));
        if (!font.isEmpty()) {
            const QStringList parts = font.split(QLatin1Char(','));
            // The setting is "name,size": "宋体,10" gives the name 宋体 and size 10. Without a comma,
            // or with a size that is no positive number, the grid keeps its font altogether, the
            // name included.
            const auto size = parts.size() > 1 ? Currency::parse(parts[1]) : std::nullopt;
            if (size && size->toDouble() > 0) {
                Flex->setFontName(parts[0]);
                Flex->setFontSize(size->toDouble());
            }
        }
        const auto height = Currency::parse(
            settings::GetSetting(Settings, Section, QStringLiteral("BillList.RowHeight"), QStringLiteral("300")));
        // Values below 200 or not readable are ignored. The default of 300 passes; 199.9 is cut to
        // 199 and does not.
        if (height && height->toInt64Truncated() >= 200) Flex->setRowHeightMin(int(height->toInt64Truncated()));
        nuvTip->setCaption(listTitle(m_kind));
        if (!nuvTip->Caption().isEmpty()) setWindowTitle(nuvTip->Caption());
        UpdateTools(0);
    } catch (const zq::Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

// Takes over widths, alignment, visibility and captions after the page setup dialog, without
// touching the bill rows. Columns are matched by key, so their present order stays as it is.
void frmCashBillList::ApplyColumnLayout()
{
    ui::WaitCursor wait;
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FColKey, coalesce(FColHidden, 0) as FColHidden, FColWidth, FColAlign, FColName "
                               "from ICBillFormat where FTranType = ? and FCateGory = 1"),
                m_ctx.connString, {m_kind});
        for (; !rs.Eof(); rs.MoveNext()) {
            const int c = Flex->ColIndex(rs["FColKey"].toString());
            // A layout row whose key is not in the grid is passed over; columns are added only in
            // Form_Load.
            if (c < 0) continue;
            Flex->setColWidth(c, rs["FColWidth"].toInt());
            Flex->setColAlignment(c, rs["FColAlign"].toInt());
            Flex->setColHidden(c, rs["FColHidden"].toInt() != 0);
            Flex->setTextMatrix(0, c, rs["FColName"].toString());
        }
    } catch (const zq::Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

// Moving one column shifts others: with column 3 dragged to 0, the former 0, 1 and 2 become 1, 2
// and 3. So the position of every column is written, hidden ones included.
void frmCashBillList::saveColumnOrder()
{
    try {
        db::Connection cn(m_ctx.connString);
        // One transaction for all columns. An error halfway leaves the stored order as it was,
        // instead of two columns sharing one FColIndex.
        db::Transaction t(cn);
        for (int c = 0; c < Flex->Cols(); ++c)
            cn.Execute(QStringLiteral("update ICBillFormat set FColIndex = ?, FColAlign = ? "
                                      "where FTranType = ? and FColKey = ? and FCateGory = 1"),
                       {c, Flex->ColAlignment(c), m_kind, Flex->ColKey(c)});
        t.commit();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmCashBillList::saveColumnWidth(int c)
{
    // A column dragged narrower than 50 is collapsed: 49 becomes 0, 50 stays. This comes before
    // the update, so that the stored width is the one the grid now has.
    if (Flex->ColWidth(c) < 50) Flex->setColWidth(c, 0);
    try {
        db::Connection cn(m_ctx.connString);
        cn.Execute(QStringLiteral("update ICBillFormat set FColWidth = ? where FTranType = ? and FCateGory = 1 "
                                  "and upper(FColKey) = upper(?)"),
                   {Flex->ColWidth(c), m_kind, Flex->ColKey(c)});
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmCashBillList::closeEvent(QCloseEvent *event)
{
    try {
        // The kind is part of the name, for instance "frmCashBillList102", which keeps the widths
        // of the kinds apart.
        common::SaveGridWidths(Flex, m_ctx.connString, QStringLiteral("frmCashBillList%1").arg(m_kind), true);
    } catch (const zq::Error &) {
        // Widths are a convenience; closing never fails on them.
    }
    QWidget::closeEvent(event);
}

// Sees the keys of the window and of the grid. Delete is swallowed after RemoveBill has run,
// whatever its outcome, so the grid does not handle the key as well. The event type is tested
// first because the cast to QKeyEvent holds only for key events.
bool frmCashBillList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        RemoveBill();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Only stores the condition and shows its text; the caller runs FillList to see the effect.
void frmCashBillList::setCondition(const db::Condition &condition, const QString &tip, bool totalPerBill)
{
    m_condition = condition;
    // Subtotals are for kind 102 alone. For the other kinds the flag stays false, whatever the
    // caller passes.
    if (m_kind == 102) m_totalPerBill = totalPerBill;
    lblFilter->setText(tip);
}

// Kinds 101, 102 and 111 use a dialog with a date range; the others use the general filter with
// the fields from Init. In both branches a cancelled dialog returns before setCondition, so the
// old condition and the rows shown stay together.
void frmCashBillList::AskCondition()
{
    try {
        if (m_kind == 101 || m_kind == 102 || m_kind == 111) {
            auto dialog = com::createObject(QStringLiteral("ZqIkp_CashMan.frmFilter"));
            dialog->setProperty("RemoteCnstr", m_ctx.connString);
            com::call(dialog.get(), "Init", {m_captions, m_fields});
            com::call(dialog.get(), "exec");
            if (!dialog->property("isok").toBool()) return;
            // The dates are bound as values rather than written into the text. What the user added
            // is joined to the range and can narrow it further.
            db::Condition c{QStringLiteral("t1.FDate between ? and ?"),
                            {dialog->property("FromDate").toDate(), dialog->property("toDate").toDate()}};
            c &= dialog->property("UserSql").value<db::Condition>();
            setCondition(c,
                         QStringLiteral("查询条件>> 起始日期：%1  截止日期：%2  %3")
                             .arg(dialog->property("FromDate").toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                  dialog->property("toDate").toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                  dialog->property("UserTip").toString()),
                         dialog->property("TotalPerBill").toBool());
            FillList();
            return;
        }
        auto filter = com::createObject(QStringLiteral("XqdFilter.Filter"));
        QVariantList args{QStringLiteral("frmCashBillList%1").arg(m_kind), m_ctx.connString, m_ctx.connString,
                          m_fields, m_captions, false, true};
        com::call(filter.get(), "ShowFilter", args);
        if (!filter->property("Isok").toBool()) return;
        setCondition(filter->property("Sql").value<db::Condition>(),
                     QStringLiteral("查询条件：") + filter->property("QueryTip").toString());
        FillList();
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void frmCashBillList::FillList()
{
    ui::WaitCursor wait;
    db::RecordsetPtr rs;
    try {
        // Read before the grid is cleared: if the query fails, the previous list is still there.
        rs = CashBillData(m_ctx).GetBillList(m_kind, m_condition);
    } catch (const zq::Error &e) {
        wait.restore();
        ui::showError(e);
        return;
    }
    // Taken before the rows are cut off, since the grid cannot stay on a row that is gone.
    const int oldRow = Flex->Row();
    Flex->setRows(1);
    const int cInter = col("FInterID"), cAmount = col("FAmount"), cBillNo = col("FBillNo");
    int bills = 0;
    int previous = 0;
    Currency running;
    // Appends a row for the bill just finished. It takes the number from the row above and the sum
    // from running, so it must be called while that row is still the last one and before running
    // is set back.
    const auto addSubtotal = [&](bool colourOfAbove) {
        const int r = Flex->Rows();
        Flex->setRows(r + 1);
        if (colourOfAbove && Flex->Cols() > 0)
            Flex->setCellForeColor(r, 0, r, Flex->Cols() - 1, Flex->cellProperty(FlexGrid::PropForeColor, r - 1, 0).toLongLong());
        if (cBillNo >= 0) Flex->setTextMatrix(r, cBillNo, Flex->TextMatrix(r - 1, cBillNo) + QStringLiteral("(小计)"));
        if (cAmount >= 0) Flex->setTextMatrix(r, cAmount, common::moneyText(running));
        if (Flex->Cols() > 0) Flex->setCellBackColor(r, 0, r, Flex->Cols() - 1, SubtotalTint);
    };
    try {
        for (; !rs->Eof(); rs->MoveNext()) {
            const int id = rs->Fields(QStringLiteral("FInterID")).toInt();
            // A new bill starts where the id differs from that of the row before. Count and
            // subtotals therefore rely on the lines of one bill following each other in the
            // recordset.
            if (id != previous) {
                ++bills;
                // The subtotal belongs to the bill before this one, so it is added ahead of the
                // reset and of the new row. On the first row running is still zero and nothing is
                // added; a bill whose lines sum to zero gets no subtotal either.
                if (running != Currency() && m_totalPerBill) addSubtotal(true);
                previous = id;
                running = Currency();
            }
            const Currency amount = rs->Fields(QStringLiteral("FAmount")).toCurrency();
            running += amount;
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            // The exact amount of the row, for the total.
            Flex->setRowData(r, QVariant::fromValue(amount));
            for (int c = 0; c < Flex->Cols(); ++c) {
                const QString key = Flex->ColKey(c);
                const QVariant v = rs->value(key);
                // A null value leaves the cell empty, instead of showing as a zero amount.
                if (v.isNull()) continue;
                Flex->setTextMatrix(r, c, isAmountKey(key) ? common::moneyText(Currency::fromVariant(v)) : vb::toText(v));
            }
            if (!rs->Fields(QStringLiteral("FDeleted")).toString().isEmpty() && Flex->Cols() > 0)
                Flex->setCellForeColor(r, 0, r, Flex->Cols() - 1, Red);
        }
        // The loop adds a subtotal when the next bill begins; the last bill has no next one and
        // gets its subtotal here.
        if (running != Currency() && m_totalPerBill) addSubtotal(false);
        AddTotalRow();
    } catch (const zq::Error &e) {
        wait.restore();
        ui::MsgBox(e.description());
        return;
    }
    Q_UNUSED(cInter);
    lblBillQty->setText(QStringLiteral("单据张数：%1").arg(bills));
    const int last = Flex->Rows() - 1;
    // The row is restored by number, not by bill. Row 5 of a list that now ends at row 3 becomes
    // row 3; if the header was current before, nothing is selected.
    if (oldRow < last && oldRow >= 1) {
        Flex->Select(oldRow, 0);
        Flex->ShowCell(oldRow, 0);
    } else if (oldRow >= 1 && last >= 1) {
        Flex->Select(last, 0);
        Flex->ShowCell(last, 0);
    }
    // Needed even if the row number is the same as before: the connected handler ignores that
    // case, yet the row may now hold another bill.
    UpdateTools(Flex->Row());
}

// Sums the bill rows anew and puts the total at the end, replacing an earlier total. So it can be
// called after a fill, after a row was removed and after a bill was blanked out or restored. It
// raises an error when one of the four columns it works with is missing.
void frmCashBillList::AddTotalRow()
{
    const int cDate = col("FDate"), cAmount = col("FAmount"), cInter = col("FInterID"), cDeleted = col("FDeleted");
    if (cDate < 0 || cAmount < 0 || cInter < 0 || cDeleted < 0)
        zq::raise(QStringLiteral("单据清单的列设置缺少日期、金额、内码或作废列！"));
    int last = Flex->Rows() - 1;
    // Drops the old total: with 6 rows, last is 5 and setRows(5) cuts row 5. Left in place, it
    // would end up in the middle of the list.
    if (last >= 1 && Flex->TextMatrix(last, cDate) == TotalCaption) Flex->setRows(last--);
    // With just the header left there is no total row at all.
    if (Flex->Rows() <= 1) return;
    Currency sum;
    // Adds the exact amounts kept as row data, not the formatted text. Subtotal rows fail the id
    // test, which keeps amounts from counting twice, and blanked-out bills are left out. Rows of
    // 100, blanked out, and 50 give 50.
    for (int r = 1; r < Flex->Rows(); ++r)
        if (billOf(r) > 0 && Flex->TextMatrix(r, cDeleted).isEmpty()) sum += Currency::fromVariant(Flex->RowData(r));
    const int r = Flex->Rows();
    Flex->setRows(r + 1);
    Flex->setTextMatrix(r, cDate, TotalCaption);
    Flex->setTextMatrix(r, cAmount, common::moneyText(sum));
    Flex->setCellBackColor(r, 0, r, Flex->Cols() - 1, TotalTint);
}

// Sets the tools from the cell texts of one row. For row 0, or a layout without the columns, a
// bill counts as neither checked nor blanked out, so check, delete and blankout are on; the
// commands themselves then test whether a bill is chosen.
void frmCashBillList::UpdateTools(int row)
{
    const int cChecked = col("FChecked"), cDeleted = col("FDeleted");
    const bool checked = cChecked >= 0 && row >= 1 && row < Flex->Rows() && Flex->TextMatrix(row, cChecked) == Mark;
    const bool deleted = cDeleted >= 0 && row >= 1 && row < Flex->Rows() && !Flex->TextMatrix(row, cDeleted).isEmpty();
    const auto set = [this](const char *key, bool on) {
        // A key the bar does not have is passed over.
        if (actBar->hasTool(QString::fromLatin1(key))) actBar->tool(QString::fromLatin1(key)).setEnabled(on);
    };
    set("check", !checked && !deleted);
    set("uncheck", checked);
    set("delete", !checked);
    set("blankout", !checked && !deleted);
    set("unblankout", !checked && deleted);
    // The fixed-asset list only shows what the opening balances made.
    if (m_kind == 121)
        for (const char *k : {"new", "modify", "saveas"}) set(k, false);
}

// Maps the tool keys to the commands. AddBill, ModifyBill, CopyBill, BatchCheck and BlankOut do
// not catch errors themselves; what they raise when started from a tool is shown here.
void frmCashBillList::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("preview") || key == QLatin1String("print")) {
            auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
            const QVariantList header{QVariant(QVariantList{lblFilter->text()})};
            com::call(printer.get(), QStringLiteral("DoPrint"),
                      {key == QLatin1String("print"), m_ctx.connString, QStringLiteral("frmCashBillList"),
                       nuvTip->Caption(), QVariant(header), QVariant::fromValue(static_cast<QObject *>(Flex))});
        } else if (key == QLatin1String("pageset")) {
            // Without a kind there is no layout to set up.
            if (m_kind == 0) {
                ui::MsgBox(QStringLiteral("请先过滤条件!"), mb::Exclamation);
                return;
            }
            auto dialog = com::createObject(QStringLiteral("ZqIkp_CashMan.frmPageSet"));
            dialog->setProperty("RemoteCnstr", m_ctx.connString);
            com::call(dialog.get(), "Init", {m_kind});
            com::call(dialog.get(), "exec");
            // The dialog changes the stored layout; a confirmed one is taken over into the grid
            // without reading the bills again.
            if (dialog->property("isok").toBool()) ApplyColumnLayout();
        } else if (key == QLatin1String("new")) {
            AddBill();
        } else if (key == QLatin1String("modify")) {
            ModifyBill();
        } else if (key == QLatin1String("saveas")) {
            CopyBill();
        } else if (key == QLatin1String("delete")) {
            RemoveBill();
        } else if (key == QLatin1String("refresh")) {
            FillList();
        } else if (key == QLatin1String("filter")) {
            AskCondition();
        } else if (key == QLatin1String("exit")) {
            close();
        } else if (key == QLatin1String("export")) {
            auto exporter = com::createObject(QStringLiteral("XQDExpImp.ExPData"));
            com::call(exporter.get(), QStringLiteral("DoExp"),
                      {QVariant::fromValue(static_cast<QObject *>(Flex)), nuvTip->Caption()});
        } else if (key == QLatin1String("check")) {
            BatchCheck(true);
        } else if (key == QLatin1String("uncheck")) {
            BatchCheck(false);
        } else if (key == QLatin1String("blankout")) {
            BlankOut(true);
        } else if (key == QLatin1String("unblankout")) {
            BlankOut(false);
        }
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

// The kind decides which window is made, so it is addressed by method and property names only. A
// copy passes the source id with true, a change passes the id alone, and with neither the window
// starts as a new bill. All this comes before exec, because the expense window, for one, loads its
// bill when it is shown.
bool frmCashBillList::runEntryWindow(int interId, bool copy)
{
    auto window = createCashWindow(m_kind, m_ctx);
    if (copy) com::call(window.get(), "Init", {interId, true});
    else if (interId > 0) window->setProperty("ModifyInterID", interId);
    window->exec();
    return window->property("isok").toBool();
}

void frmCashBillList::AddBill()
{
    // The result is not tested: the command goes on only if CheckRight returns, so a refusal has
    // to come as an error.
    CheckRight(m_ctx, RightCode(2));
    const bool saved = runEntryWindow(0, false);
    if (saved) FillList();
    raise();
}

// Also reached by double click. The subtotal and total rows give no id and end in the message
// below.
void frmCashBillList::ModifyBill()
{
    const int id = currentBill();
    if (id < 1) {
        ui::MsgBox(QStringLiteral("请选择要修改的单据！"), mb::Exclamation);
        return;
    }
    CheckRight(m_ctx, RightCode(3));
    const bool saved = runEntryWindow(id, false);
    raise();
    if (saved) FillList();
}

// The kind is tested first, so for kinds other than 102 neither the current row nor the right is
// looked at.
void frmCashBillList::CopyBill()
{
    if (m_kind != 102) {
        ui::MsgBox(QStringLiteral("只有费用单允许执行该操作!"), mb::Exclamation);
        return;
    }
    const int id = currentBill();
    if (id < 1) {
        ui::MsgBox(QStringLiteral("请选择要复制的单据！"), mb::Exclamation);
        return;
    }
    CheckRight(m_ctx, RightCode(1));
    const bool saved = runEntryWindow(id, true);
    raise();
    if (saved) FillList();
}

// Started from the tools and from the Delete key in eventFilter. The latter has no handler around
// it, hence the try block of its own.
void frmCashBillList::RemoveBill()
{
    try {
        const int id = currentBill();
        if (id < 1) {
            ui::MsgBox(QStringLiteral("请选择要删除的单据！"), mb::Exclamation);
            return;
        }
        // A server out of reach on the way, the right's look-up included,
        // is told as the bill not deleted; the list read after it is not.
        std::optional<db::SaveScope> deleting(std::in_place, db::SaveAction::Delete);
        CheckRight(m_ctx, RightCode(4));
        const int cChecked = col("FChecked");
        // Spares the user the question when the list already shows the bill as checked. The row
        // may be out of date, so the database side tests it again.
        if (cChecked >= 0 && !Flex->TextMatrix(Flex->Row(), cChecked).isEmpty()) {
            ui::MsgBox(QStringLiteral("对不起，不能删除已经审核的单据！"), mb::Exclamation);
            return;
        }
        if (ui::MsgBox(QStringLiteral("您是否真的要删除当前选定的单据？"), mb::YesNo | mb::Question) != mb::Yes) return;
        // Tested again under the bill's lock: checked meanwhile, made by the
        // write-off, an earlier month, an opening record.
        CashBillData(m_ctx).change(m_kind, id, CashChange::Delete);
        // Ended by hand here: the bill is gone by now, and a failure below concerns the list only.
        deleting.reset();
        // Kind 102 can show one bill as several lines with a subtotal, so taking out the current
        // row would not be enough and the list is read again. Outside these three kinds the row is
        // removed in place and the total rebuilt.
        if (m_kind == 102 || m_kind == 120 || m_kind == 121) {
            FillList();
        } else {
            Flex->RemoveItem(Flex->Row());
            AddTotalRow();
        }
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

// Works on the selected rows plus the current one and hands over the ids as one comma-separated
// text. If rows 1 and 2 belong to bill 7 and row 4 to bill 9, the text is "7,9".
void frmCashBillList::BatchCheck(bool check)
{
    if (Flex->Row() < 1) {
        ui::MsgBox(QStringLiteral("没有要审核的单据！"), mb::Information);
        return;
    }
    // As a deletion: the check not done is said so, the list read after is not.
    std::optional<db::SaveScope> checking(std::in_place, check ? db::SaveAction::Check : db::SaveAction::Uncheck);
    CheckRight(m_ctx, RightCode(5));
    QStringList ids;
    for (int i = 0; i < Flex->SelectedRows(); ++i) {
        const int id = billOf(Flex->SelectedRow(i));
        // Several lines of one expense bill carry the same id, which goes in once. Subtotal and
        // total rows have none and drop out.
        if (id > 0 && !ids.contains(QString::number(id))) ids << QString::number(id);
    }
    const int current = currentBill();
    if (current > 0 && !ids.contains(QString::number(current))) ids << QString::number(current);
    // PublicData changes only the bills in force in the other state.
    billdata::PublicData data;
    data.Init(m_ctx.connString);
    if (check) data.CheckBill(m_kind, ids.join(QLatin1Char(',')), m_ctx.userId);
    else data.UnCheckBill(m_kind, ids.join(QLatin1Char(',')), m_ctx.userId);
    checking.reset();
    FillList();
    ui::MsgBox(check ? QStringLiteral("批量审核完成！") : QStringLiteral("批量反审核完成！"), mb::Information);
}

// Changes the current bill alone, unlike BatchCheck. The database comes first; if that raises an
// error, the grid is left as it was.
void frmCashBillList::BlankOut(bool blankOut)
{
    if (blankOut && Flex->Row() < 1) return;
    const db::SaveScope changing(blankOut ? db::SaveAction::BlankOut : db::SaveAction::Reuse);
    CheckRight(m_ctx, RightCode(6));
    const int id = currentBill();
    if (id == 0) {
        ui::MsgBox(blankOut ? QStringLiteral("请选择要作废的单据!") : QStringLiteral("请选择要复用的单据!"), mb::Exclamation);
        return;
    }
    if (ui::MsgBox(blankOut ? QStringLiteral("你是否要作废所选择的单据?") : QStringLiteral("你是否要复用所选择的作废单据?"),
                   mb::YesNo | mb::Question)
        != mb::Yes)
        return;
    CashBillData(m_ctx).change(m_kind, id, blankOut ? CashChange::BlankOut : CashChange::Restore);
    const int cDeleted = col("FDeleted");
    // An expense bill can fill several rows, so the whole list is searched for its id. Marking the
    // current row alone would leave its other lines in the total.
    for (int r = 1; r < Flex->Rows(); ++r) {
        if (billOf(r) != id) continue;
        if (cDeleted >= 0) Flex->setTextMatrix(r, cDeleted, blankOut ? Mark : QString());
        Flex->setCellForeColor(r, 0, r, Flex->Cols() - 1, blankOut ? Red : 0);
    }
    // Blanked-out bills do not count, so the total changes with the mark just set. The row stays
    // the same, so the tools must be updated by hand too.
    AddTotalRow();
    UpdateTools(Flex->Row());
}

}  // namespace zq::cash
