/*
 * Shows the cash journal, the receipts and payments summary, the account and loan balances and the
 * two loan reports in grid windows, with the dialogs that ask for their criteria. A window's
 * runCriteria runs its dialog, whose click handler stores the input and ends in confirm;
 * takeCriteria then copies the values into the window, and FillData opens a Report and writes the
 * records into Flex. Summary and balance rows carry a hidden record id, from which drillDown
 * builds a detail window through Init_ShowMxb. A positive id there makes firstActivation load at
 * once instead of asking. Constructors call setColumns before any fill, because cells are found by
 * column key.
 */
#include "cash/cashreports.h"

#include "cash/cashquery.h"
#include "common/money.h"
#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/titlelabel.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::cash {

namespace {

// The grid takes colours with blue in the high byte and red in the low one: 0xF2F9F3 is blue F2
// (242), green F9 (249), red F3 (243). Writing a new tint in the usual RRGGBB order would swap red
// and blue.
constexpr qint64 rpOpeningTint = 0xF2F9F3;   // RGB(243, 249, 242)
constexpr qint64 rpTotalTint = 0xD1EEC1;     // RGB(193, 238, 209)
constexpr qint64 rpLoanTotalTint = 0xE4ECF1; // RGB(241, 236, 228)
const QString rpDateTip = QStringLiteral("F7:重置日期，双击跳出日历选择");

// Makes a module for one window, loaded with that window's login. It is returned by reference
// because the ReportWindow constructor takes it before any member of the cash window exists; the
// window's destructor deletes it.
reportframe::ReportModule &rpNewModule(const CashContext &ctx)
{
    auto *m = new reportframe::ReportModule(reportframe::ModuleOptions{});
    m->SetConnString(ctx.connString);
    m->SetUserID(ctx.userId);
    m->SetUserName(ctx.userName);
    return *m;
}

// The object name is plain Latin-1, while the caption is Chinese and has to be read as UTF-8. An
// itemClass of 0 leaves a plain box; the dialogs below pass 11 for accounts and 10 for employees
// to get a look-up box.
ui::SuperTextbox *rpBox(QWidget *parent, const char *name, const char *caption, int type, int itemClass = 0)
{
    auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDataType(type);
    if (type == ui::SuperTextbox::DateType) b->setToolTipText(rpDateTip);
    if (itemClass) {
        b->setItemClassID(itemClass);
        b->setIkpoSoft(QStringLiteral("ikpo"));
    }
    return b;
}

QString rpRange(const char *prefix, const QDate &from, const QDate &to)
{
    return QString::fromUtf8(prefix) + reportframe::shortDate(from) + QStringLiteral(" ～ ") + reportframe::shortDate(to);
}

// The two dates of a dialog's boxes; false (the box named and focused) when
// one holds no date.
bool rpDatesOf(ui::SuperTextbox *from, ui::SuperTextbox *to, QDate &fromDate, QDate &toDate)
{
    // Start date first, so with both boxes empty the user is sent to the first one. The two
    // results are written only after both boxes pass; on failure the caller's dates keep their old
    // values.
    for (ui::SuperTextbox *box : {from, to}) {
        if (!box->date().isValid()) {
            // The caption's full-width colon is cut off for the message: “起始日期：” is quoted as
            // “起始日期”.
            ui::MsgBox(QStringLiteral("“%1”不是有效的日期！").arg(box->Caption().remove(QStringLiteral("："))),
                       ui::mb::Information);
            box->SetFocus();
            return false;
        }
    }
    fromDate = from->date();
    toDate = to->date();
    return true;
}

// The boxes stand in the order given. The layout is created without a parent and handed to
// setUpCriteriaDialog by the callers.
QVBoxLayout *rpBoxColumn(std::initializer_list<QWidget *> boxes)
{
    auto *l = new QVBoxLayout;
    for (QWidget *w : boxes) l->addWidget(w);
    return l;
}

}  // namespace


// Null is tested before converting, so a NULL column can go straight into the running sums of the
// reports.
Currency cashAmount(const QVariant &value) { return value.isNull() ? Currency() : Currency::fromVariant(value); }

// ---- the frame ----------------------------------------------------------------

CashReportWindow::CashReportWindow(const CashContext &ctx, const CashWindowOptions &options, QWidget *parent)
    : ReportWindow(rpNewModule(ctx), QString::fromLatin1(options.name),
                   QString::fromUtf8(*options.caption ? options.caption : options.title),
                   QString::fromLatin1(options.name), QString::fromUtf8(options.title), parent),
      m_ctx(ctx), m_title(QString::fromUtf8(options.title)), m_options(options)
{
    // Only the header row exists until a fill. The fills return to this state with setRows(1) and
    // append from row 1 on, so row 0 is never a record.
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    Flex->setMergeCells(ui::FlexGrid::MergeNever);
}

// Counterpart of the new in rpNewModule: each cash window owns exactly one module, so a module
// must not be shared between windows.
CashReportWindow::~CashReportWindow() { delete &module(); }

void CashReportWindow::addStandardTools()
{
    addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"export", "导出"}, {"filter", "过滤"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
}

// The order of steps matters. Keys and captions are set first, then the saved format is laid over
// them, and the header's alignment, sorting and height come last so that they hold whatever the
// format brought. Callers hide their id column after this call for the same reason.
void CashReportWindow::setColumns(std::initializer_list<std::pair<const char *, const char *>> columns)
{
    Flex->setCols(int(columns.size()));
    int c = 0;
    for (const auto &column : columns) {
        Flex->setColKey(c, QString::fromLatin1(column.first));
        Flex->setTextMatrix(0, c++, QString::fromUtf8(column.second));
    }
    // A format that cannot be read is reported but does not stop the window from opening: the
    // columns set above remain usable.
    try {
        module().SetGridFormat(Flex, formatKey(), false);
    } catch (const Error &e) {
        ui::showError(e);
    }
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    if (m_options.sortAndMove) Flex->setExplorerBar(ui::FlexGrid::ExplorerSortMove);
    // Heights are in twips, 20 to the point, so the usual 380 gives a header 19 points high.
    if (m_options.headerHeight > 0) Flex->setRowHeight(0, m_options.headerHeight);
}

QLabel *CashReportWindow::addLargeTitle()
{
    QLabel *title = addTitleLabel(m_title);
    QFont f(QStringLiteral("宋体"));
    // The fractional setter is needed here: 21.75 points are exactly 29 pixels at 96 dpi, which a
    // whole point size would miss.
    f.setPointSizeF(21.75);
    f.setBold(true);
    title->setFont(f);
    return title;
}

// Besides creating the label, this registers it for headerCells, so the order of the calls is the
// order in which the texts are printed. A label made directly with new would show on screen but be
// missing from the printout. The panel owns the label as its Qt parent.
QLabel *CashReportWindow::addLabel(const char *name, const QString &text)
{
    auto *label = new QLabel(text, panel());
    label->setObjectName(QString::fromLatin1(name));
    m_headerLabels << label;
    return label;
}

// Looks the column up afresh each time, since a window with sortAndMove lets the user rearrange
// columns and a remembered index could then point at another one.
int CashReportWindow::col(const char *key) const { return Flex->ColIndex(QString::fromLatin1(key)); }

// Returns the index of the new last row: with only the header present, Rows() goes from 1 to 2 and
// the result is 1.
int CashReportWindow::appendRow()
{
    Flex->setRows(Flex->Rows() + 1);
    return Flex->Rows() - 1;
}

void CashReportWindow::setAmount(int row, const char *key, Currency value, bool blankZero)
{
    // A suppressed zero leaves the cell untouched instead of clearing it, which is enough because
    // the callers write to rows they have just appended.
    if (blankZero && value.isZero()) return;
    Flex->setTextMatrix(row, col(key), common::moneyText(value));
}

void CashReportWindow::colourRow(int row, qint64 bgr) { Flex->setCellBackColor(row, 0, row, Flex->Cols() - 1, bgr); }

// With sign 1, an opening balance of 100, a debit of 30 and then a credit of 50 give 130 and 80.
// With sign −1 the same records give 70 and 120. The opening amount is taken as it stands whatever
// the sign, and is not part of the debit and credit totals, here 30 and 50.
void CashReportWindow::fillLedger(db::Recordset &rs, int sign, bool withBillType)
{
    Flex->setRows(1);
    // No record at all means not even an opening balance, so the grid stays at its header.
    if (rs.Eof()) return;
    // Exact sums; a missing amount counts 0.
    Currency balance = cashAmount(rs.Fields(QStringLiteral("FDebit")).Value()), debits, credits;
    int row = appendRow();
    // Column 1 is FExp in the layout of both ledgers, so the row's label stands among the
    // descriptions.
    Flex->setTextMatrix(row, 1, QStringLiteral("期初结余"));
    setAmount(row, "FEndBal", balance);
    colourRow(row, rpOpeningTint);
    // Steps past the opening record before the first test, so that its FDebit is not counted again
    // as a movement.
    for (rs.MoveNext(); !rs.Eof(); rs.MoveNext()) {
        const Currency debit = cashAmount(rs.Fields(QStringLiteral("FDebit")).Value());
        const Currency credit = cashAmount(rs.Fields(QStringLiteral("FCredit")).Value());
        row = appendRow();
        balance += sign > 0 ? debit - credit : credit - debit;
        Flex->setTextMatrix(row, col("FDate"), reportframe::shortDate(rs.Fields(QStringLiteral("FDate")).Value().toDate()));
        Flex->setTextMatrix(row, col("FExp"), rs.Fields(QStringLiteral("FExp")).Value().toString());
        // The side of a record that has no amount stays blank, while the balance is written even
        // when it is zero.
        setAmount(row, "FCredit", credit, true);
        setAmount(row, "FDebit", debit, true);
        setAmount(row, "FEndBal", balance);
        if (withBillType) Flex->setTextMatrix(row, col("FBillType"), rs.Fields(QStringLiteral("FBillType")).Value().toString());
        debits += debit;
        credits += credit;
    }
    // A period without movement ends with the opening row; a total line would only repeat its
    // balance.
    if ((debits + credits).isZero()) return;
    row = appendRow();
    Flex->setTextMatrix(row, 1, QStringLiteral("合计"));
    setAmount(row, "FEndBal", balance);
    setAmount(row, "FDebit", debits);
    setAmount(row, "FCredit", credits);
    colourRow(row, rpTotalTint);
}

void CashReportWindow::onTool(const QString &key)
{
    // Export is the one tool acted on here; any other key passes through without effect.
    if (key == QLatin1String("export")) module().ExportGrid(Flex, exportTitle());
}

// Leaves out columns counted from the right. The receipts summary has 7 columns and a pageSetLess
// of 1, so page setup is offered 6 and the id column at the end stays out. An id column therefore
// has to be the last one.
int CashReportWindow::pageSetColumns() const { return Flex->Cols() - m_options.pageSetLess; }

QStringList CashReportWindow::headerCells() const
{
    // The result has at least two cells: a window with a single label, such as the receipts
    // summary, gives its text and an empty string.
    QStringList cells;
    for (const QLabel *l : m_headerLabels) cells << l->text();
    while (cells.size() < 2) cells << QString();
    return cells;
}

CashCriteriaDialog::CashCriteriaDialog(const CashContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {}

// Last step of the dialogs' click handlers, which have stored their values by then. If the date
// check fails, the dialog stays open and m_ok stays false. Callers look at isok() after exec(),
// not at its result, so m_ok has to be set before the dialog closes.
void CashCriteriaDialog::confirm()
{
    if (!reportframe::dialogDatesInOrder(this)) return;
    m_ok = true;
    accept();
}

// ---- the journal -------------------------------------------------------

frmRp_AcctMxb_1::frmRp_AcctMxb_1(const CashContext &ctx, QWidget *parent) : CashCriteriaDialog(ctx, parent)
{
    txtFromDate = rpBox(this, "txtFromDate", "起始日期：", ui::SuperTextbox::DateType);
    txtToDate = rpBox(this, "txtToDate", "截止日期：", ui::SuperTextbox::DateType);
    txtAcctNumber = rpBox(this, "txtAcctNumber", "账户名称：", ui::SuperTextbox::TextType, 11);
    const auto b = reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_AcctMxb_1"), QStringLiteral("过滤"),
                                                    rpBoxColumn({txtFromDate, txtToDate, txtAcctNumber}));
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_AcctMxb_1::cmdOK_Click);
    // A database error is shown but leaves the dialog working; at worst the account box has no
    // preset name or no list.
    try {
        // The first account the user may see stands ready: the dialog runs as it opens.
        db::Recordset first;
        // Both account queries leave the hiding to zq_AcctHidden in the database, so the preset
        // name is the lowest FNumber that this user may see.
        first.Open(QStringLiteral("select FName from t_Account a where not zq_AcctHidden(?, a.FItemID) "
                                  "order by FNumber limit 1"),
                   m_ctx.connString, {m_ctx.userId});
        if (!first.Eof()) txtAcctNumber->setText(first["FName"].toString());
        // A manager gets no pick list, and neither does a user with an empty hidden-account list
        // below. In both cases m_hidden keeps its initial "0".
        if (m_ctx.manager) return;
        db::Recordset rs;
        rs.Open(QStringLiteral("select coalesce(FDisViewAccountID, '') as FList from t_User where FUserID = ?"),
                m_ctx.connString, {m_ctx.userId});
        const QString list = rs.Eof() ? QString() : rs["FList"].toString();
        if (list.trimmed().isEmpty()) return;
        m_hidden = list;
        // The names the user may pick; the journal itself refuses a hidden
        // account whatever is typed.
        db::Recordset names;
        names.Open(QStringLiteral("select FName from t_Account a where not zq_AcctHidden(?, a.FItemID) order by FNumber"),
                   m_ctx.connString, {m_ctx.userId});
        for (; !names.Eof(); names.MoveNext()) txtAcctNumber->AddItem(names["FName"].toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Visibility is also the mode switch: cmdOK_Click asks for an account only while the box is not
// hidden.
void frmRp_AcctMxb_1::Init(bool summary) { txtAcctNumber->setVisible(!summary); }

void frmRp_AcctMxb_1::cmdOK_Click()
{
    // isHidden() reports only an explicit hide. isVisible() would also be false while the dialog
    // itself is not on screen, and the account check would then be skipped.
    if (!txtAcctNumber->isHidden() && txtAcctNumber->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入查询的账户名称！"), ui::mb::Information);
        txtAcctNumber->SetFocus();
        return;
    }
    if (!rpDatesOf(txtFromDate, txtToDate, m_from, m_to)) return;
    // In summary mode these three are read as well, but the receipts summary takes only the dates
    // from the dialog.
    m_acctNumber = txtAcctNumber->ItemNumber();
    m_acctName = txtAcctNumber->text();
    m_acctId = txtAcctNumber->ItemID();
    confirm();
}

frmRp_AcctMxb::frmRp_AcctMxb(const CashContext &ctx, QWidget *parent)
    : CashReportWindow(ctx, {"frmRp_AcctMxb", "", "现金日记帐", 380, true, 0}, parent)
{
    addStandardTools();
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(m_title);
    lblDate = addLabel("lblDate", QStringLiteral("报表日期："));
    lblAcctName = addLabel("lblAcctName", QStringLiteral("账户名称："));
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblAcctName, 1, 1);
    // FDebit is captioned as receipts and FCredit as payments, which is why this ledger is filled
    // with sign 1.
    setColumns({{"FDate", "日期"}, {"FExp", "摘要"}, {"FDebit", "收入"}, {"FCredit", "支出"}, {"FEndBal", "结余"},
                {"FBillType", "单据类型"}});
}

// Prepares the window for a drill-down without loading anything. The rows come with
// firstActivation, provided acctId is positive; with 0 the window asks for criteria and
// takeCriteria replaces what is set here.
void frmRp_AcctMxb::Init_ShowMxb(const QDate &fromDate, const QDate &toDate, const QString &number,
                                 const QString &name, int acctId)
{
    m_from = fromDate;
    m_to = toDate;
    lblAcctName->setText(QStringLiteral("账户名称：＊") + number + QStringLiteral("＊") + name);
    m_acctId = acctId;
    lblDate->setText(rpRange("日期范围：", fromDate, toDate));
}

void frmRp_AcctMxb::takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &acctName, int acctId)
{
    m_from = fromDate;
    m_to = toDate;
    m_acctId = acctId;
    lblDate->setText(rpRange("报表日期：", fromDate, toDate));
    lblAcctName->setText(QStringLiteral("账户名称：") + acctName);
}

bool frmRp_AcctMxb::runCriteria()
{
    frmRp_AcctMxb_1 dialog(m_ctx, this);
    dialog.Init(false);
    dialog.exec();
    // A cancelled dialog changes nothing: the window keeps its former range, account and labels.
    if (!dialog.isok()) return false;
    takeCriteria(dialog.FromDate(), dialog.toDate(), dialog.AcctName(), dialog.AcctID());
    return true;
}

void frmRp_AcctMxb::firstActivation()
{
    // The id tells the two ways of opening apart: set by a drill-down, or still 0 when opened on
    // its own. If the dialog is then cancelled, no query is run and the grid shows its header
    // only.
    if (m_acctId > 0) FillData();
    else if (runCriteria()) FillData();
}

void frmRp_AcctMxb::FillData()
{
    ui::WaitCursor wait;
    Report report(m_ctx);
    // The recordset pointer is a temporary, which lives until the end of this full statement and
    // so throughout the fill.
    fillLedger(*report.CashMxb(m_from, m_to, m_acctId), 1, true);
}

// ---- the summary -------------------------------------------------------

frmRp_AcctHzb::frmRp_AcctHzb(const CashContext &ctx, QWidget *parent)
    : CashReportWindow(ctx, {"frmRp_AcctHzb", "现金收支汇总表", "现金收支汇总表", 380, false, 1}, parent)
{
    addStandardTools();
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(m_title);
    lblDate = addLabel("lblDate", QStringLiteral("报表日期："));
    labels->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    Flex->setToolTip(QStringLiteral("双击查看明细"));
    setColumns({{"FAcctNumber", "账户代码"}, {"FAcctName", "账户名称"}, {"FBegBal", "期初金额"}, {"FDebit", "本期收入"},
                {"FCredit", "本期支出"}, {"FEndBal", "期末结余"}, {"FAcctID", ""}});
    // The id is only there for drillDown, which reads it back from the cell's text.
    Flex->setColHidden(col("FAcctID"), true);
    // Passing the window as context ends the connection with it, so the lambda never runs on a
    // destroyed window.
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        if (frmRp_AcctMxb *w = drillDown()) w->showReport();
    });
}

void frmRp_AcctHzb::takeCriteria(const QDate &fromDate, const QDate &toDate)
{
    m_from = fromDate;
    m_to = toDate;
    lblDate->setText(rpRange("报表日期：", fromDate, toDate));
}

bool frmRp_AcctHzb::runCriteria()
{
    frmRp_AcctMxb_1 dialog(m_ctx, this);
    // Shares the journal's dialog with the account box hidden.
    dialog.Init(true);
    dialog.exec();
    if (!dialog.isok()) return false;
    takeCriteria(dialog.FromDate(), dialog.toDate());
    return true;
}

void frmRp_AcctHzb::FillData()
{
    ui::WaitCursor wait;
    Report report(m_ctx);
    // The accounts hidden from the user never come back from the query.
    const db::RecordsetPtr rs = report.CashHzb(m_from, m_to);
    // The grid is cleared only after the query has returned, so an exception from it leaves the
    // previous rows standing.
    Flex->setRows(1);
    Currency beg, in, out, end;
    for (; !rs->Eof(); rs->MoveNext()) {
        const Currency b = cashAmount(rs->Fields(QStringLiteral("FBegBal")).Value());
        const Currency d = cashAmount(rs->Fields(QStringLiteral("FDebit")).Value());
        const Currency c = cashAmount(rs->Fields(QStringLiteral("FCredit")).Value());
        const int row = appendRow();
        Flex->setTextMatrix(row, col("FAcctNumber"), rs->Fields(QStringLiteral("FAcctNumber")).Value().toString());
        Flex->setTextMatrix(row, col("FAcctName"), rs->Fields(QStringLiteral("FAcctName")).Value().toString());
        setAmount(row, "FBegBal", b);
        setAmount(row, "FDebit", d);
        setAmount(row, "FCredit", c);
        // The closing balance is worked out here, not read from the query: 100 at the start, 50
        // received and 30 paid give 120. Since missing amounts count as zero, the line always adds
        // up, and so does the total row.
        setAmount(row, "FEndBal", b + d - c);
        Flex->setTextMatrix(row, col("FAcctID"), rs->Fields(QStringLiteral("FAcctID")).Value().toString());
        beg += b;
        in += d;
        out += c;
        end += b + d - c;
    }
    // Fewer than two rows means only the header, hence no account to total.
    if (Flex->Rows() < 2) return;
    const int row = appendRow();
    Flex->setTextMatrix(row, 0, QStringLiteral("合计"));
    setAmount(row, "FEndBal", end);
    setAmount(row, "FDebit", in);
    setAmount(row, "FCredit", out);
    setAmount(row, "FBegBal", beg);
    colourRow(row, rpOpeningTint);
}

// Returns a new journal for the caller to show, or null where there is nothing to open. The total
// row has no FAcctID; its empty text converts to 0 and is turned away by the id test.
frmRp_AcctMxb *frmRp_AcctHzb::drillDown()
{
    const int row = Flex->Row();
    if (row < 1) return nullptr;
    const int id = Flex->TextMatrix(row, col("FAcctID")).toInt();
    if (id <= 0) return nullptr;
    auto *w = new frmRp_AcctMxb(m_ctx);
    // Positions 0 and 1 are the account's code and name. This window does not switch on moving
    // columns by header, so they stay where setColumns put them.
    w->Init_ShowMxb(m_from, m_to, Flex->TextMatrix(row, 0), Flex->TextMatrix(row, 1), id);
    return w;
}

// ---- balances ----------------------------------------------------------

frmRp_Bal::frmRp_Bal(const CashContext &ctx, int itemClassId, QWidget *parent)
    : CashReportWindow(ctx, {"frmRp_Bal", "", itemClassId == 11 ? "现金账户余额表" : "借款余额表", 0, false, 1}, parent),
      m_class(itemClassId == 11 ? 11 : 10)
{
    // A shorter tool set without filter, since this report has no criteria: its firstActivation
    // goes straight to FillData.
    addTools({{"print", "打印"}, {"pageset", "页面设置"}, {"refresh", "刷新"}, {"exit", "关闭"}});
    nuvTip->setCaption(m_title);
    reportframe::FrameOptions frame;
    frame.printPreviews = true;
    setFrameOptions(frame);
    // m_class is 11 or 10 whatever was passed in, and the captions below, the query and drillDown
    // all go by it.
    const bool accounts = m_class == 11;
    setColumns({{"FNumber", accounts ? "账户代码" : "职员代码"}, {"FName", accounts ? "账户名称" : "职员名称"},
                {"FBal", accounts ? "账户余额" : "借款余额"}, {"FItemID", ""}});
    Flex->setColHidden(col("FItemID"), true);
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        if (frmRp_AcctMxb *w = drillDown()) {
            // Has to come before showReport: Qt does not apply a changed modality to a window that
            // is already visible.
            w->setWindowModality(Qt::ApplicationModal);
            w->showReport();
        }
    });
}

void frmRp_Bal::FillData()
{
    ui::WaitCursor wait;
    Report report(m_ctx);
    const db::RecordsetPtr rs = report.Balances(m_class);
    Flex->setRows(1);
    Currency total;
    for (; !rs->Eof(); rs->MoveNext()) {
        const Currency bal = cashAmount(rs->Fields(QStringLiteral("FBal")).Value());
        const int row = appendRow();
        Flex->setTextMatrix(row, col("FNumber"), rs->Fields(QStringLiteral("FNumber")).Value().toString());
        Flex->setTextMatrix(row, col("FName"), rs->Fields(QStringLiteral("FName")).Value().toString());
        setAmount(row, "FBal", bal);
        Flex->setTextMatrix(row, col("FItemID"), rs->Fields(QStringLiteral("FItemID")).Value().toString());
        total += bal;
    }
    // Tests the sum, not the number of rows: an empty list gets no total row, and neither do
    // balances that cancel out, such as 50 and −50.
    if (total.isZero()) return;
    const int row = appendRow();
    Flex->setTextMatrix(row, 0, QStringLiteral("合计"));
    setAmount(row, "FBal", total);
    colourRow(row, rpOpeningTint);
}

frmRp_AcctMxb *frmRp_Bal::drillDown()
{
    const int row = Flex->Row();
    // Only the account table leads to a journal; a double click in the loan table does nothing.
    if (m_class != 11 || row < 1) return nullptr;
    auto *w = new frmRp_AcctMxb(m_ctx);
    // Without a valid first day of the open month the journal asks for its
    // criteria.
    const QDate first(m_ctx.curYear, m_ctx.curPeriod, 1);
    const reportframe::DateRange range = reportframe::openMonthRange(m_ctx.curYear, m_ctx.curPeriod);
    // The accounting period serves as the month, so a period of 0 or 13 gives no valid day. The id
    // is then passed as 0, and the journal's firstActivation opens its dialog instead of loading.
    w->Init_ShowMxb(range.from, range.to, Flex->TextMatrix(row, col("FNumber")),
                    Flex->TextMatrix(row, col("FName")),
                    first.isValid() ? Flex->TextMatrix(row, col("FItemID")).toInt() : 0);
    return w;
}

// ---- the loan summary --------------------------------------------------

frmRp_JkHkHzb_1::frmRp_JkHkHzb_1(const CashContext &ctx, QWidget *parent) : CashCriteriaDialog(ctx, parent)
{
    txtFromDate = rpBox(this, "txtFromDate", "起始日期：", ui::SuperTextbox::DateType);
    txtToDate = rpBox(this, "txtToDate", "截止日期：", ui::SuperTextbox::DateType);
    txtFromEmp = rpBox(this, "txtFromEmp", "起始职员：", ui::SuperTextbox::TextType, 10);
    txtToEmp = rpBox(this, "txtToEmp", "截止职员：", ui::SuperTextbox::TextType, 10);
    txtFromEmp->setShowType(1);
    txtToEmp->setShowType(1);
    const auto b = reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_JkHkHzb_1"), QStringLiteral("过滤"),
                                                    rpBoxColumn({txtFromDate, txtToDate, txtFromEmp, txtToEmp}));
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_JkHkHzb_1::cmdOK_Click);
}

void frmRp_JkHkHzb_1::cmdOK_Click()
{
    if (!rpDatesOf(txtFromDate, txtToDate, m_from, m_to)) return;
    // The boxes show codes; a picked record hands its code.
    m_fromEmp = txtFromEmp->ItemID() > 0 ? txtFromEmp->ItemNumber() : txtFromEmp->text().trimmed();
    // A code may also be typed without picking a record, as a range end need not be an existing
    // employee. An empty box stays empty here and is turned into an open end by takeCriteria.
    m_toEmp = txtToEmp->ItemID() > 0 ? txtToEmp->ItemNumber() : txtToEmp->text().trimmed();
    confirm();
}

frmRp_JkHkHzb::frmRp_JkHkHzb(const CashContext &ctx, QWidget *parent)
    : CashReportWindow(ctx, {"frmRp_JkHkHzb", "借款汇总表", "职员借(还)款汇总表", 380, false, 0}, parent)
{
    addStandardTools();
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(m_title);
    lblDate = addLabel("lblDate", QStringLiteral("报表日期："));
    lblEmp = addLabel("lblEmp", QStringLiteral("职员范围："));
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblEmp, 1, 1);
    setColumns({{"FNumber", "职员代码"}, {"FName", "职员名称"}, {"FBegBal", "期初结欠"}, {"FDebit", "本期借款"},
                {"FCredit", "本期还款"}, {"FEndBal", "期末结欠"}, {"FManagerID", ""}});
    Flex->setColHidden(col("FManagerID"), true);
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        if (frmRp_JkMxb *w = drillDown()) w->showReport();
    });
}

// The members hold what the query gets, the label what the user entered. With no start code and an
// end of A05, the query runs from "0" to "A05" while the label reads “*** ～ A05”. The label tests
// therefore use the parameters, as the members are never empty after this.
void frmRp_JkHkHzb::takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &fromEmp,
                                 const QString &toEmp)
{
    m_from = fromDate;
    m_to = toDate;
    m_fromEmp = fromEmp.isEmpty() ? QStringLiteral("0") : fromEmp;
    m_toEmp = toEmp.isEmpty() ? QStringLiteral("zzzzzz") : toEmp;
    lblDate->setText(rpRange("报表日期：", fromDate, toDate));
    if (fromEmp.isEmpty() && toEmp.isEmpty()) lblEmp->setText(QStringLiteral("职员范围：（全部职员）"));
    else if (toEmp.isEmpty()) lblEmp->setText(QStringLiteral("职员范围：") + fromEmp + QStringLiteral(" ～ ***"));
    else if (fromEmp.isEmpty()) lblEmp->setText(QStringLiteral("职员范围：*** ～ ") + toEmp);
    else lblEmp->setText(QStringLiteral("职员范围：") + fromEmp + QStringLiteral(" ～ ") + toEmp);
}

bool frmRp_JkHkHzb::runCriteria()
{
    frmRp_JkHkHzb_1 dialog(m_ctx, this);
    dialog.exec();
    if (!dialog.isok()) return false;
    takeCriteria(dialog.FromDate(), dialog.toDate(), dialog.FromEmp(), dialog.ToEmp());
    return true;
}

void frmRp_JkHkHzb::FillData()
{
    ui::WaitCursor wait;
    Report report(m_ctx);
    const db::RecordsetPtr rs = report.JkHzb(m_from, m_to, m_fromEmp, m_toEmp);
    Flex->setRows(1);
    Currency totals[4];
    // Each name is both the query's field and the grid's column key, and its position is the index
    // into totals. The closing balance is taken from the query here, unlike in the receipts
    // summary.
    const char *const amounts[] = {"FBegBal", "FDebit", "FCredit", "FEndBal"};
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = appendRow();
        Flex->setTextMatrix(row, col("FNumber"), rs->Fields(QStringLiteral("FNumber")).Value().toString());
        Flex->setTextMatrix(row, col("FName"), rs->Fields(QStringLiteral("FName")).Value().toString());
        Flex->setTextMatrix(row, col("FManagerID"), rs->Fields(QStringLiteral("FManagerID")).Value().toString());
        for (int i = 0; i < 4; ++i) {
            const Currency v = cashAmount(rs->Fields(QString::fromLatin1(amounts[i])).Value());
            // Zeros are left blank in the employees' rows, but the total row below writes all four
            // sums, zero or not.
            setAmount(row, amounts[i], v, true);
            totals[i] += v;
        }
    }
    if (Flex->Rows() < 2) return;
    const int row = appendRow();
    Flex->setTextMatrix(row, col("FName"), QStringLiteral("合计"));
    for (int i = 0; i < 4; ++i) setAmount(row, amounts[i], totals[i]);
    // Makes the first employee the current row, which is the one drillDown reads.
    Flex->Select(1, 0);
    colourRow(row, rpLoanTotalTint);
}

// The total row carries no FManagerID, so its id reads as 0 and it opens nothing.
frmRp_JkMxb *frmRp_JkHkHzb::drillDown()
{
    const int row = Flex->Row();
    if (row < 1) return nullptr;
    const int id = Flex->TextMatrix(row, col("FManagerID")).toInt();
    if (id <= 0) return nullptr;
    auto *w = new frmRp_JkMxb(m_ctx);
    w->Init_ShowMxb(m_from, m_to, Flex->TextMatrix(row, col("FNumber")), Flex->TextMatrix(row, col("FName")), id);
    return w;
}

// ---- the loan detail ---------------------------------------------------

frmRp_JkMxb_1::frmRp_JkMxb_1(const CashContext &ctx, QWidget *parent) : CashCriteriaDialog(ctx, parent)
{
    txtFromDate = rpBox(this, "txtFromDate", "起始日期：", ui::SuperTextbox::DateType);
    txtToDate = rpBox(this, "txtToDate", "截止日期：", ui::SuperTextbox::DateType);
    txtJkr = rpBox(this, "txtJkr", "职员名称：", ui::SuperTextbox::TextType, 10);
    const auto b = reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_JkMxb_1"), QStringLiteral("过滤"),
                                                    rpBoxColumn({txtFromDate, txtToDate, txtJkr}));
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_JkMxb_1::cmdOK_Click);
}

void frmRp_JkMxb_1::cmdOK_Click()
{
    // Typed text alone is not enough here: without a picked record there is no id, and the detail
    // is queried by id.
    if (txtJkr->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请输入查询的借款人名称！"), ui::mb::Information);
        txtJkr->SetFocus();
        return;
    }
    if (!rpDatesOf(txtFromDate, txtToDate, m_from, m_to)) return;
    m_number = txtJkr->ItemNumber();
    m_name = txtJkr->ItemName();
    m_id = txtJkr->ItemID();
    confirm();
}

frmRp_JkMxb::frmRp_JkMxb(const CashContext &ctx, QWidget *parent)
    : CashReportWindow(ctx, {"frmRp_JkMxb", "", "借款明细表", 380, true, 0}, parent)
{
    addStandardTools();
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(m_title);
    lblDate = addLabel("lblDate", QStringLiteral("报表日期："));
    lblJkrName = addLabel("lblJkrName", QStringLiteral("借款人："));
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblJkrName, 1, 1);
    // The sides are reversed against the cash journal: FCredit holds the money lent and FDebit the
    // repayments.
    setColumns({{"FDate", "日期"}, {"FExp", "摘要"}, {"FCredit", "借款金额"}, {"FDebit", "还款金额"}, {"FEndBal", "欠款余额"}});
}

void frmRp_JkMxb::Init_ShowMxb(const QDate &fromDate, const QDate &toDate, const QString &number, const QString &name,
                               int managerId)
{
    m_from = fromDate;
    m_to = toDate;
    m_managerId = managerId;
    lblJkrName->setText(QStringLiteral("借款人：＊") + number + QStringLiteral("＊") + name);
    lblDate->setText(rpRange("日期范围：", fromDate, toDate));
}

void frmRp_JkMxb::takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &number,
                               const QString &name, int managerId)
{
    m_from = fromDate;
    m_to = toDate;
    m_managerId = managerId;
    lblDate->setText(rpRange("报表日期：", fromDate, toDate));
    lblJkrName->setText(QStringLiteral("借款人名称：(") + number + QStringLiteral(")") + name);
}

bool frmRp_JkMxb::runCriteria()
{
    frmRp_JkMxb_1 dialog(m_ctx, this);
    dialog.exec();
    if (!dialog.isok()) return false;
    takeCriteria(dialog.FromDate(), dialog.toDate(), dialog.JkrNumber(), dialog.JkrName(), dialog.JkrID());
    return true;
}

// As in the journal, a positive id from Init_ShowMxb skips the dialog.
void frmRp_JkMxb::firstActivation()
{
    if (m_managerId > 0) FillData();
    else if (runCriteria()) FillData();
}

void frmRp_JkMxb::FillData()
{
    ui::WaitCursor wait;
    Report report(m_ctx);
    // Sign −1 lets loans raise the debt and repayments lower it: 100 owed, 50 lent and 30 repaid
    // leave 120. The bill type is off because this grid has no FBillType column to write to.
    fillLedger(*report.JkMxb(m_from, m_to, m_managerId), -1, false);
}

}  // namespace zq::cash
