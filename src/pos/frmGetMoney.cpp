/*
 * Runs the dialog in which a clerk takes cash out of a store's drawer. init or the store and till
 * boxes settle which drawer is meant, LoadTakings reads its figures into m_state and fills the
 * two-column grid, and setTaken works out what stays behind. SaveTakings then hands that same
 * m_state to saveTakings together with the typed amount and memo. The box handlers do nothing
 * until m_loaded is set, so init has to run before the window is used.
 */
#include "pos/frmGetMoney.h"

#include "core/error.h"
#include "db/savescope.h"
#include "pos/counterdata.h"
#include "pos/module.h"
#include "ui/closequestion.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace zq::pos {

namespace {

// The low byte is red in this order, so 0xFF0000 is pure blue here.
constexpr qint64 Blue = 0xFF0000, Red = 0x0000FF;   // as BGR
// The values are grid row numbers, so their order is the layout on screen. Sales to Debt must stay
// adjacent and in this order, because LoadTakings fills them by counting up from Sales. RowCount
// has to stay last, as it sizes the grid.
enum TakingsRow { Last, Sales, Cash, Card, Voucher, Points, Debt, Drawer, Taken, Left, Memo, RowCount };

// Puts in thousands separators: 1234.5 becomes "1,234.50". Code that reads such a cell back
// therefore strips the commas before it calls leadingNumber.
QString amount(const Currency &v) { return vb::Format(v.toVariant(), QStringLiteral("#,0.00")); }

}  // namespace

frmGetMoney::frmGetMoney(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetMoney"));
    setWindowTitle(QStringLiteral("钱箱取款"));
    auto *layout = new QVBoxLayout(this);
    m_bands = new ui::ToolBands(this);
    m_bands->addBand(QStringLiteral("band"), ui::BandKind::ToolBar);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("deptlabel"), QStringLiteral("分店名称："), {}, ui::ToolStyle::Label);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("dept"), {}, {}, ui::ToolStyle::Combo);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("machinelabel"), QStringLiteral("收银机号："), {}, ui::ToolStyle::Label);
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("ok"), QStringLiteral("确认取款"));
    m_bands->addTool(QStringLiteral("band"), QStringLiteral("exit"), QStringLiteral("放弃取款"));
    // The till is typed as well as chosen: a box of its own in the band.
    m_till = new TillBox(this);
    if (auto *bar = qobject_cast<QToolBar *>(m_bands->bandWidget(QStringLiteral("band"))))
        bar->insertWidget(m_bands->tool(QStringLiteral("ok")).action(), m_till);
    // A signal raised while init is still filling the boxes loads nothing; init loads once itself
    // when both are set.
    connect(m_till, &TillBox::tillChanged, this, [this](const QString &) {
        if (m_loaded) LoadTakings();
    });
    // The title band, the grid under it; a fixed dialog of the designed size.
    auto *title = new ui::TitleLabel(QStringLiteral("零售店钱箱取款"), this);
    title->setObjectName(QStringLiteral("NuvctlLable1"));
    auto *titleBox = new QHBoxLayout(title);
    titleBox->addStretch();
    auto *lblDept = m_lblDept = new QLabel(QStringLiteral("零售店："), title);
    lblDept->setObjectName(QStringLiteral("lblDept"));
    QFont deptFont = lblDept->font();
    deptFont.setFamilies(QStringList{QStringLiteral("宋体"), QStringLiteral("SimSun")} + deptFont.families());
    deptFont.setPointSizeF(10.5);
    deptFont.setBold(true);
    lblDept->setFont(deptFont);
    titleBox->addWidget(lblDept);
    layout->addWidget(title);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    layout->addWidget(Flex);
    setFixedSize(ui::twipsSize(10305, 7905));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Flex->setCols(2);
    // With no fixed rows or columns, row 0 and the captions are ordinary cells. The two guards
    // below are what keeps the cursor and the editor out of them.
    Flex->setFixedCols(0);
    Flex->setFixedRows(0);
    Flex->setRows(RowCount);
    Flex->setColWidth(0, 5200);
    Flex->setColWidth(1, 3000);
    Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);

    connect(m_bands, &ui::ToolBands::ToolClick, this, [this](const QString &key) {
        if (key == QLatin1String("ok")) SaveTakings();
        else if (key == QLatin1String("exit")) QDialog::reject();
    });
    // The store id must be looked up first, since both the list of tills and the figures are read
    // for m_stockId.
    connect(m_bands, &ui::ToolBands::ComboChange, this, [this](const QString &) {
        if (!m_loaded) return;
        lookUpStore();
        m_till->fillFor(GetConnString(), m_stockId);
        LoadTakings();
    });
    // Shared by the guards on moving and on editing, so both admit the same cells: row 8 (Taken)
    // and row 10 (Memo) of column 1. Row 9 (Left) is refused, being a computed figure.
    auto editable = [](int row, int col) { return col == 1 && (row == Taken || row == Memo); };
    connect(Flex, &ui::FlexGrid::BeforeRowColChange, this,
            [editable](int, int, int row, int col, bool &cancel) { cancel = !editable(row, col); });
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [editable](int row, int col, bool &cancel) { cancel = !editable(row, col); });
    // The amount taken is a number or nothing: "12a" is refused, not read as 12.
    connect(Flex, &ui::FlexGrid::ValidateEdit, this, [this](int row, int col, bool &) {
        if (row == Taken) ui::refuseNonNumericEdit(*Flex, row, col, QStringLiteral("本次取款"));
    }, Qt::DirectConnection);
    // Only the amount needs work after an edit: it is reformatted and the remainder follows it. A
    // memo stays as typed.
    connect(Flex, &ui::FlexGrid::AfterEdit, this, [this](int row, int) {
        if (row == Taken) setTaken(Flex->TextMatrix(Taken, 1));
    });
}

// A StockID other than 0 ties the window to that one store, whose name is the combo's single
// entry. With 0 every store name is listed and the first one is preselected.
void frmGetMoney::init(int StockID, const QString &StockName, const QString &machine)
{
    m_stockId = StockID;
    ui::Tool dept = m_bands->tool(QStringLiteral("dept"));
    try {
        m_till->setTill(machine);
        if (StockID != 0) {
            dept.addItem(StockName);
            dept.setListIndex(0);
        } else {
            for (const QString &name : storeNames(GetConnString())) dept.addItem(name);
            dept.setListIndex(dept.listCount() > 0 ? 0 : -1);
            // The ComboChange handler returns early while m_loaded is false, so the id of the
            // preselected store has to be fetched here.
            lookUpStore();
        }
        m_till->fillFor(GetConnString(), m_stockId);
        m_loaded = true;
        LoadTakings();
    } catch (const Error &e) {
        // Set after a failure too, so that choosing another store or till can still load.
        m_loaded = true;
        ui::showError(e);
    }
}

// Turns the name in the combo into m_stockId. A name that findStore does not know gives 0, for
// which the title shows no store name.
void frmGetMoney::lookUpStore()
{
    const auto store = findStore(GetConnString(), m_bands->tool(QStringLiteral("dept")).text());
    m_stockId = store ? store->id : 0;
}

void frmGetMoney::setMachine(const QString &machine)
{
    m_till->setTill(machine);
    LoadTakings();
}

void frmGetMoney::LoadTakings()
{
    // The title names the store whose drawer is counted.
    m_lblDept->setText(QStringLiteral("零售店：") + (m_stockId != 0 ? m_bands->tool(QStringLiteral("dept")).text() : QString()));
    try {
        // Kept as a member because setTaken and SaveTakings work from it later: the remainder on
        // screen and the taking stored rest on the same read.
        m_state = loadTakings(GetConnString(), m_stockId, m_till->till());
        ui::FlexGrid *g = Flex;
        g->setRows(RowCount);
        // A lastId of 0 means there is no earlier taking, so a plain caption is used. Otherwise
        // the caption carries the time and amount of the last one: with 500 taken and 120 left it
        // ends in "收：500.00，余==>" and column 1 shows 120.00.
        g->setTextMatrix(Last, 0, m_state.lastId == 0
                                      ? QStringLiteral("上次结余:")
                                      : m_state.lastDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" 收：")
                                            + amount(m_state.lastTaken) + QStringLiteral("，余==>"));
        g->setTextMatrix(Last, 1, amount(m_state.lastBalance));
        const std::pair<TakingsRow, const char *> captions[] = {
            {Sales, "本次销售金额："}, {Cash, "本次收现金"},   {Card, "刷卡金额："}, {Voucher, "收抵用券："},
            {Points, "积分换金额"},    {Debt, "欠款金额："},   {Drawer, "钱箱应存现金"}, {Taken, "本次取款"},
            {Left, "钱箱留存现金"},    {Memo, "备注:"}};
        for (const auto &[row, caption] : captions) g->setTextMatrix(row, 0, QString::fromUtf8(caption));
        const TakingsSums &s = m_state.sums;
        // Same order as the rows from Sales to Debt: entry 2, getBlank, lands in row 1 + 2 = 3,
        // which is Card. A new entry needs its row in the enum and a higher loop bound.
        const Currency sums[] = {s.sumAmount, s.getCash, s.getBlank, s.getDyq, s.getJfAmount, s.qkAmount};
        for (int i = 0; i < 6; ++i) g->setTextMatrix(Sales + i, 1, amount(sums[i]));
        g->setTextMatrix(Drawer, 1, amount(m_state.drawerCash()));
        // A reload keeps the typed amount and what it leaves.
        g->setTextMatrix(Left, 1, amount(m_state.drawerCash() - leadingNumber(g->TextMatrix(Taken, 1).remove(QLatin1Char(',')))));
        // The single space is filler; typedUnsaved trims the memo, so it does not count as typed
        // text.
        if (g->TextMatrix(Memo, 1).isEmpty()) g->setTextMatrix(Memo, 1, QStringLiteral(" "));
        for (int row : {int(Last), int(Drawer), int(Left)}) g->setCellForeColor(row, 1, row, 1, Blue);
        g->setCellForeColor(Taken, 1, Taken, 1, Red);
        for (int row : {int(Last), int(Drawer), int(Taken), int(Left)}) g->setCellFontBold(row, 1, row, 1, true);
        g->setCellFontBold(0, 0, RowCount - 1, 0, true);
        g->setCellAlignment(0, 0, RowCount - 1, 0, ui::FlexGrid::AlignCenterCenter);
        g->Select(Taken, 1);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Rewrites both cells from the text given. With 2,000.00 in the drawer, "1,250" loses its comma,
// shows as 1,250.00 and leaves 750.00.
void frmGetMoney::setTaken(const QString &text)
{
    const Currency taken = leadingNumber(QString(text).remove(QLatin1Char(',')));
    Flex->setTextMatrix(Taken, 1, amount(taken));
    Flex->setTextMatrix(Left, 1, amount(m_state.drawerCash() - taken));
}

bool frmGetMoney::SaveTakings(bool confirm)
{
    try {
        // The amount comes from the grid cell, which setTaken has formatted, so the separators go
        // first; otherwise "1,250.00" could be read as 1.
        const Currency taken = leadingNumber(Flex->TextMatrix(Taken, 1).remove(QLatin1Char(',')));
        if (taken.isZero()) {
            ui::MsgBox(QStringLiteral("本次取款金额不能为0！"), ui::mb::Exclamation);
            Flex->Select(Taken, 1);
            Flex->setFocus();
            return false;
        }
        if (confirm
            && ui::MsgBox(QStringLiteral("本次取款：        ") + Flex->TextMatrix(Taken, 1) + QLatin1Char('\n')
                              + QStringLiteral("钱箱余留：        ") + Flex->TextMatrix(Left, 1) + QLatin1Char('\n')
                              + QStringLiteral("是否确认本次取款？"),
                          ui::mb::YesNo | ui::mb::Question)
                   != ui::mb::Yes)
            return false;
        // The inner try separates a failed save, which needs fresh figures, from other errors,
        // which are only shown.
        try {
            // A server out of reach is told as the takings not saved.
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("取款记录"));
            saveTakings(GetConnString(), m_state, taken, Flex->TextMatrix(Memo, 1), GetUserID());
        } catch (const Error &e) {
            // Sales came or went since the figures were read: show them afresh.
            ui::showError(e);
            // This renews m_state as well as the grid, so another try saves against the new
            // figures. The typed amount and memo survive the reload, and returning false keeps the
            // window open.
            LoadTakings();
            return false;
        }
        // Raised only once saveTakings has returned without an error, so IsOk tells the opener
        // that a taking was stored.
        m_ok = true;
        accept();
        return true;
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
}

// An amount of "0.00" with a blank memo counts as nothing typed; either a nonzero amount or one
// visible character in the memo is enough for true.
bool frmGetMoney::typedUnsaved() const
{
    return !leadingNumber(Flex->TextMatrix(Taken, 1).remove(QLatin1Char(','))).isZero()
           || !Flex->TextMatrix(Memo, 1).trimmed().isEmpty();
}

void frmGetMoney::reject()
{
    // 是 stores the amount shown as the close's answer: no second question.
    if (!ui::mayCloseAfterAsking(this, [this] { return typedUnsaved(); }, [this] { return SaveTakings(false); }))
        return;
    // After a successful save accept() has already hidden the window. Rejecting then would replace
    // the accepted result, so this runs only while the window is still open.
    if (isVisible()) QDialog::reject();
}

// Puts the cursor on the amount after the base class has done its own handling, so the clerk can
// type at once.
void frmGetMoney::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Flex->Select(Taken, 1);
    Flex->setFocus();
}

}  // namespace zq::pos
