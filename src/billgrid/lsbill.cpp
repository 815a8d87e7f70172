/*
 * Shows the lines of a sale in a grid, loads them from a recordset, checks them and hands them
 * back as a recordset built in memory. init has to run first, because it names the columns and the
 * other methods find their cells by those names through col(). The line data lives in the grid's
 * cells, so totals, checks and output are worked out from them afresh on each call. FillData,
 * ClearTableData and DeleteRow end by signalling the new total. Key and edit handlers run inside
 * the grid's own event and can change what it goes on with.
 */
#include "billgrid/lsbill.h"

#include "billgrid/module.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QTimer>

namespace zq::billgrid {

namespace {

// The key serves twice: as the grid's column key and, in fillLine, as the name of the recordset
// field the cell is filled from. Renaming one therefore also changes which field is read.
struct SaleColumn {
    const char *key;
    const char *caption;
};

// The 27 columns of a sale line, in grid order; the hidden ones from
// FItemID on carry no caption.
constexpr SaleColumn kSaleColumns[] = {
    {"FOrder", "序号"},        {"FProductNo", "货号/条码"}, {"FName", "品名"},       {"FColor", "颜色"},
    {"FSize", "尺码"},         {"FRetailPrice", "零售价"},  {"FZkRate", "折率(%)"},  {"FPrice", "结算价"},
    {"FQty", "数量"},          {"FAmount", "金额"},         {"FSaler", "导购"},      {"FPreSend", "赠品"},
    {"FDate", "借出(订货)日期"}, {"FItemID", ""},           {"FSizeID", ""},         {"FSizeGroupID", ""},
    {"FColorCollection", ""},  {"FSizeCollection", ""},     {"FUnitCost", ""},       {"FSalerID", ""},
    {"FSdyh", ""},             {"FSalePrice", ""},          {"FRefInterID", ""},     {"FRefEntryID", ""},
    {"FRefTranType", ""},      {"FKey", ""},                {"FJfFactor", ""},
};
// Has to equal the number of entries in kSaleColumns, since the loops over that array run to this
// bound and nothing ties the two together.
constexpr int kSaleCols = 27;
// Columns 0 to 12, FOrder to FDate, get a heading; FItemID at 13 is the first without one.
constexpr int kCaptionCols = 13;
constexpr qint64 kCurrentLine = 0xFFF4F0;
// A column dragged below this width collapses to nothing: 49 becomes 0, 50 stays.
constexpr int kMinColumnTwips = 50;
constexpr int kPickListTwips = 1740;
// The layout is read in setUpGrid and written in onAfterUserResize under this one name; with two
// different names a saved width would not come back.
const QString kFormatKey = QStringLiteral("salebill");

// The distinct non-empty colours of a product, each after an "@".
QString colorCollection(db::Connection &cn, int itemId)
{
    // Grouping drops duplicate colours, and min(FNumber) orders each colour by its lowest number.
    // A Null colour also fails the <> '' test and is left out.
    auto rs = cn.OpenRecordset(QStringLiteral("select FColor from t_Color where FItemID = ? and FColor <> '' "
                                              "group by FColor order by min(FNumber), FColor"),
                               {itemId});
    QString colors;
    // Two colours A and B give "@A@B", with the separator in front of the first as well. A product
    // without colours gives an empty string, which CheckAllowSave reads as no colour being needed.
    for (; !rs->Eof(); rs->MoveNext()) colors += QLatin1Char('@') + rs->value(0).toString();
    return colors;
}

}  // namespace

LsBill::LsBill(QWidget *parent) : QWidget(parent)
{
    // Created before the label, the pick list and the size hint, so these siblings are stacked
    // above the grid and stay visible over it.
    m_flex = new ui::FlexGrid(this);
    // Keys typed at the control go to its grid, as on the cell the cashier sees.
    setFocusProxy(m_flex);
    m_flex->setObjectName(QStringLiteral("Flex"));
    m_imgSrYh = new QLabel(QStringLiteral("生日优惠"), this);
    m_imgSrYh->setObjectName(QStringLiteral("imgSrYh"));
    m_imgSrYh->hide();
    m_lstColor = new QListWidget(this);
    m_lstColor->setObjectName(QStringLiteral("lstColor"));
    m_lstColor->setFont(QFont(QStringLiteral("宋体"), 14));
    m_lstColor->setStyleSheet(QStringLiteral("QListWidget { background-color: #D1DEF5; }"));
    m_lstColor->setFixedHeight(ui::twipsToPixels(kPickListTwips));
    m_lstColor->hide();
    m_lstColor->installEventFilter(this);
    // The viewport needs the filter too: Qt delivers mouse events to a list's viewport, and key
    // events to the list itself.
    m_lstColor->viewport()->installEventFilter(this);
    m_lblSize = new QLabel(QStringLiteral("可用尺码："), this);
    m_lblSize->setObjectName(QStringLiteral("lblSize"));
    m_lblSize->hide();
    // Gives an open pick list the keys back after the grid took them.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(600);
    connect(m_timer1, &QTimer::timeout, this, [this] {
        if (pickListShown()) m_lstColor->setFocus();
    });
    // Runs for the whole life of the control; a tick does nothing while no pick list is open.
    m_timer1->start();
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, &LsBill::onAfterRowColChange);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &LsBill::AfterCellEdit);
    // The key code comes by reference, and the direct connection runs the handler before the
    // signal returns, so a changed code still reaches the grid. A queued connection could not hand
    // anything back. The same holds for the other direct connections below.
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) { onKey(code); }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &code, int) { onKey(code); },
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &LsBill::onBeforeEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::ValidateEdit, this, &LsBill::onValidateEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::BeforeRowColChange, this, &LsBill::onBeforeRowColChange, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [] { TurnOffIme(); });
    connect(m_flex, &ui::FlexGrid::AfterUserResize, this, &LsBill::onAfterUserResize);
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, &LsBill::onKeyPressEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyPress, this, &LsBill::onKeyPress, Qt::DirectConnection);
}

LsBill::~LsBill() = default;

// The grid remains a child of this widget, which deletes it; callers must not.
QObject *LsBill::Bill() const { return m_flex; }

// The keys are assigned in setUpGrid, so a lookup made before that finds none of the sale columns.
int LsBill::col(const char *key) const { return m_flex->ColIndex(QLatin1String(key)); }

void LsBill::InitJf(const Decimal6 &JfRate, int JfFormula, const Decimal6 &JfRate_BirthDay, const Decimal6 &JfRate_Sdyh)
{
    // Only stored: lines already in the grid are not worked out again when these rates change.
    m_jfRate = JfRate;
    m_jfFormula = JfFormula;
    m_jfRateBirthDay = JfRate_BirthDay;
    m_jfRateSdyh = JfRate_Sdyh;
}

void LsBill::InitVipZk(const Currency &VipBirthDay_ZkRate, int VipBirthDay_ActionDay)
{
    m_vipBirthDayZkRate = VipBirthDay_ZkRate;
    m_vipBirthDayActionDay = VipBirthDay_ActionDay;
}

void LsBill::InitStock(int StockID, const QString &StockName)
{
    // The store id goes into each stock query of GetSaleStockQty, so it must be set before a check
    // with the stock limit on.
    m_stockId = StockID;
    m_stockName = StockName;
}

void LsBill::setDisableEdit(bool on)
{
    m_disableEdit = on;
    // setUpGrid makes the grid editable again, so a lock has to be set after init.
    m_flex->setEditable(on ? ui::FlexGrid::EditNone : ui::FlexGrid::EditKeyboardMouse);
    m_flex->setAllowSelection(!on);
}

bool LsBill::Enabled() const { return m_flex->isEnabled(); }
void LsBill::setEnabledGrid(bool on) { m_flex->setEnabled(on); }

void LsBill::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the grid follows the control's size; the floating children keep the geometry they were
    // given.
    m_flex->setGeometry(0, 0, width(), height());
}

// ---------------------------------------------------------------- set-up

void LsBill::init(const QString &NewPromptString, int &New_UserID, const QDate &ServerDate, int TranType)
{
    m_serverDate = ServerDate;
    SetUserID(New_UserID);
    // The user and the connection string must be in place before the try block, because
    // loadSplitRules opens its connection with GetConnString().
    SetConnString(NewPromptString);
    try {
        setUpGrid(TranType);
        // An error in either step is shown to the user and not passed on, so the caller gets no
        // sign of it. If setUpGrid throws, the split rules are not loaded.
        loadSplitRules();
        m_flex->setCellBackColor(1, 0, 1, kSaleCols - 1, kCurrentLine);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void LsBill::setUpGrid(int tranType)
{
    ui::FlexGrid *g = m_flex;
    g->setFixedCols(0);
    g->setFixedRows(1);
    g->setCols(kSaleCols);
    // Must come before the first col() call below, which searches these keys.
    for (int c = 0; c < kSaleCols; ++c) g->setColKey(c, QLatin1String(kSaleColumns[c].key));

    // One flag per column index, 1 for the columns named below. The price and the discount rate
    // are added only if m_allowModifyPrice is already set when init runs.
    m_entry.assign(kSaleCols + 1, 0);
    for (const char *key : {"FProductNo", "FColor", "FSize", "FQty", "FPreSend", "FSaler"}) m_entry[size_t(col(key))] = 1;
    if (m_allowModifyPrice) {
        m_entry[size_t(col("FPrice"))] = 1;
        m_entry[size_t(col("FZkRate"))] = 1;
    }

    // The captions hold Chinese text and need decoding as UTF-8; the keys are plain ASCII, for
    // which Latin-1 is enough.
    for (int c = 0; c < kCaptionCols; ++c) g->setTextMatrix(0, c, QString::fromUtf8(kSaleColumns[c].caption));
    for (int c = 0; c < kSaleCols; ++c) g->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    // The heading row and one empty line, the smallest grid that can still be typed into.
    g->setRows(2);
    g->setTextMatrix(1, 0, QStringLiteral("1"));
    g->setEditable(ui::FlexGrid::EditKeyboardMouse);
    g->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    SetGridFormat(g, kFormatKey);

    // After the saved format, so no layout can show the hidden columns.
    const int firstHidden = col(tranType == 27 || tranType == 21 ? "FDate" : "FItemID");
    // For kinds 27 and 21 hiding starts at FDate, column 12; for other kinds at FItemID, column
    // 13, so the date shows. Columns before that point are shown again even if the saved layout
    // hid them.
    for (int c = 0; c < kSaleCols; ++c) g->setColHidden(c, c >= firstHidden);

    g->setColAlignment(0, ui::FlexGrid::AlignCenterCenter);
    g->setColDataType(col("FPreSend"), ui::FlexGrid::TypeBoolean);
    g->Select(1, col("FProductNo"));
    g->setRowHeightMin(600);
}

void LsBill::loadSplitRules()
{
    RunDataStep([this] {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(QStringLiteral("select * from t_icitem_barcode_split order by forder"));
        // The rules outlive the local connection, so they have to be cut loose from it before it
        // closes at the end of this step.
        rs->Detach();
        m_splitRules = rs;
    });
}

// ---------------------------------------------------------------- loading

QString LsBill::GetSizeCollection(int itemId)
{
    db::Connection cn(GetConnString());
    // The product's FSizeID names its size group, whose sizes carry that id as FParentID. The test
    // for a parent above 0 keeps a product without a group from matching top-level rows whose
    // parent is 0.
    auto rs = cn.OpenRecordset(QStringLiteral("select s.FItemID, s.FName from t_Size s "
                                              "join t_ICItem i on i.FSizeID = s.FParentID "
                                              "where i.FItemID = ? and s.FParentID > 0 order by s.FNumber"),
                               {itemId});
    QStringList sizes;
    for (; !rs->Eof(); rs->MoveNext())
        sizes << rs->value(0).toString() + QLatin1Char('?') + rs->value(1).toString();
    // Sizes 3 "S" and 4 "M" give "3?S@4?M". Unlike the colour list there is no leading "@", and no
    // sizes give an empty string.
    return sizes.join(QLatin1Char('@'));
}

void LsBill::renumber()
{
    for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setTextMatrix(r, 0, QString::number(r));
}

void LsBill::FillData(db::RecordsetPtr &rs, bool RefBill, int RefTranType)
{
    ui::FlexGrid *g = m_flex;
    // j is the row the next record goes into.
    int j = 1;
    if (RefBill) {
        const int itemCol = col("FItemID");
        while (j < g->Rows() && g->ValueMatrix(j, itemCol) != 0) ++j;
        // Referenced lines are appended at the first row without an item. With rows 1 and 2
        // filled, j is 3 and the grid is cut or grown to 4 rows, so whatever stood below row 3 is
        // dropped.
        g->setRows(j + 1);
        renumber();
    } else {
        g->setRows(1);
        g->setRows(2);
    }
    try {
        db::Connection cn(GetConnString());
        // Reading starts at the recordset's current position. A null or finished recordset adds
        // nothing and leaves just the empty line.
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            fillLine(j, *rs, RefBill, RefTranType);
            // Has to follow fillLine, since the item id is read back from the cell that fillLine
            // has just written.
            retryOnLock([&] { g->setTextMatrix(j, col("FColorCollection"), colorCollection(cn, g->ValueMatrix(j, col("FItemID")))); });
            // Adding a row after each record keeps one empty line at the end: three records in a
            // cleared grid end as rows 1 to 3 plus an empty row 4.
            g->setRows(g->Rows() + 1);
            g->setTextMatrix(j, 0, QString::number(j));
            ++j;
        }
    } catch (const Error &e) {
        // Callers see a single error number: a data layer error passes unchanged, any other is
        // rethrown under that number with its text kept.
        if (e.number() == err::DataLayer) throw;
        throw Error(err::DataLayer, e.description());
    }
    // rs is the caller's own pointer, so it is empty after a successful load. When an error is
    // thrown the caller still holds it, and the lines filled so far stay in the grid.
    rs.reset();
    g->setTextMatrix(g->Rows() - 1, 0, QString::number(g->Rows() - 1));
    g->Select(1, col("FProductNo"));
    raiseTotal();
}

void LsBill::fillLine(int row, db::Recordset &rs, bool refBill, int refTranType)
{
    ui::FlexGrid *g = m_flex;
    // A Null value leaves its cell as it was.
    auto put = [&](int c, const QVariant &v, auto text) {
        if (!v.isNull()) g->setTextMatrix(row, c, text(v));
    };
    auto plain = [](const QVariant &v) { return v.toString(); };
    auto price = [](const QVariant &v) { return FormatPrice(Currency::fromVariant(v)); };
    // Column 0 is the line number, which FillData writes.
    for (int c = 1; c < kSaleCols; ++c) {
        const QString key = g->ColKey(c).toLower();
        // The colour list is filled by FillData over its shared connection, and FKey is not taken
        // from the recordset.
        if (key == QLatin1String("fcolorcollection") || key == QLatin1String("fkey")) continue;
        // A stored line brings its referenced kind when the recordset has it.
        if (key == QLatin1String("freftrantype") && !rs.Fields().contains(g->ColKey(c))) continue;
        if (key == QLatin1String("fsizecollection")) {
            const int itemId = rs.value("FItemID").toInt();
            // The size list is looked up by the product, not read from a field of the record.
            retryOnLock([&] { g->setTextMatrix(row, c, GetSizeCollection(itemId)); });
            continue;
        }
        const QVariant v = rs.value(g->ColKey(c));
        if (key == QLatin1String("fqty")) {
            // A zero quantity is treated like Null, so a new line shows an empty cell rather than
            // 0.
            if (!v.isNull() && !Currency::fromVariant(v).isZero()) g->setTextMatrix(row, c, PlainNumber(Currency::fromVariant(v)));
        } else if (key == QLatin1String("fprice") || key == QLatin1String("fretailprice") ||
                   key == QLatin1String("famount")) {
            put(c, v, price);
        } else if (key == QLatin1String("fpresend")) {
            // Written even for Null, so the check box column gets a definite 0 or 1.
            g->setTextMatrix(row, c, !v.isNull() && v.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            put(c, v, plain);
        }
    }
    if (refBill) {
        // The _1 fields overwrite what the loop put in these cells, unless they are Null. The kind
        // comes from the argument, because it belongs to the referenced bill as a whole.
        put(col("FRefInterID"), rs.value("FRefInterID_1"), plain);
        put(col("FRefEntryID"), rs.value("FRefEntryID_1"), plain);
        g->setTextMatrix(row, col("FRefTranType"), QString::number(refTranType));
    }
}

void LsBill::RemoteRefRow()
{
    const int refCol = col("FRefInterID");
    int r = 1;
    // Stops short of the last row, normally the empty entry line, so that one is never removed.
    while (r < m_flex->Rows() - 1) {
        // After a removal the next line moves up into row r, so r must stay; moving on would skip
        // the second of two adjacent referenced lines.
        if (m_flex->ValueMatrix(r, refCol) > 0) m_flex->RemoveItem(r);
        else ++r;
    }
}

// ---------------------------------------------------------------- lines out

bool LsBill::HasLines() const
{
    const int itemCol = col("FItemID");
    for (int r = 1; r < m_flex->Rows(); ++r)
        if (m_flex->ValueMatrix(r, itemCol) > 0) return true;
    return false;
}

db::RecordsetPtr LsBill::GetBillData(int BillID)
{
    // Throws before anything is built if a line is unfit. A missing salesperson is let through
    // here, as the second argument is false.
    CheckAllowSave(BillID, false);
    auto rs = std::make_shared<db::Recordset>();
    auto f = rs->Fields();
    using db::DataType;
    for (const char *name : {"FItemID", "FSizeID"}) f.Append(QLatin1String(name), DataType::Integer);
    f.Append(QStringLiteral("FColor"), DataType::VarChar, 255);
    for (const char *name : {"FQty", "FPrice", "FAmount"}) f.Append(QLatin1String(name), DataType::Currency);
    for (const char *name : {"FSalerID", "FBillerID"}) f.Append(QLatin1String(name), DataType::Integer);
    for (const char *name : {"FRetailPrice", "FZkRate", "FRetailAmount", "FZkAmount"})
        f.Append(QLatin1String(name), DataType::Currency);
    f.Append(QStringLiteral("FPreSend"), DataType::Integer);
    f.Append(QStringLiteral("FUnitCost"), DataType::Currency);
    for (const char *name : {"FRefInterID", "FRefEntryID", "FRefTranType"}) f.Append(QLatin1String(name), DataType::Integer);
    f.Append(QStringLiteral("FHisPrice"), DataType::Currency);
    rs->Open();

    const ui::FlexGrid *g = m_flex;
    const int rows = g->Rows();
    for (int r = 1; r < rows; ++r) {
        auto money = [&](const char *key) { return g->ValueMatrixCurrency(r, col(key)); };
        auto whole = [&](const char *key) { return int(g->ValueMatrix(r, col(key))); };
        // The first row without an item ends the output; rows below it are not read.
        if (whole("FItemID") == 0) break;
        const Currency qty = money("FQty");
        // The sale price is the base for the discount when it is above 0, otherwise the retail
        // price is.
        const Currency base = money("FSalePrice") > Currency() ? money("FSalePrice") : money("FRetailPrice");
        const Currency retailAmount = base * qty;
        rs->AddNew();
        rs->setValue("FItemID", whole("FItemID"));
        rs->setValue("FSizeID", whole("FSizeID"));
        rs->setValue("FColor", g->TextMatrix(r, col("FColor")));
        rs->setValue("FQty", qty.toVariant());
        rs->setValue("FPrice", money("FPrice").toVariant());
        rs->setValue("FAmount", money("FAmount").toVariant());
        rs->setValue("FSalerID", whole("FSalerID"));
        rs->setValue("FRetailPrice", money("FRetailPrice").toVariant());
        // One decimal, a half to the even digit: 12.25 goes over as 12.2.
        rs->setValue("FZkRate", money("FZkRate").roundHalfEven(1).toVariant());
        rs->setValue("FRetailAmount", retailAmount.toVariant());
        // With no sale price, a retail price of 100, quantity 2 and an amount of 180,
        // FRetailAmount is 200 and the discount here 20.
        rs->setValue("FZkAmount", (retailAmount - money("FAmount")).toVariant());
        rs->setValue("FPreSend", g->ValueMatrix(r, col("FPreSend")) != 0 ? 1 : 0);
        rs->setValue("FUnitCost", money("FUnitCost").toVariant());
        for (const char *key : {"FRefInterID", "FRefEntryID", "FRefTranType"}) rs->setValue(key, whole(key));
        rs->Update();
    }
    // Puts the caller on the first line instead of the last one added; an empty recordset has no
    // first record to go to.
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return rs;
}

void LsBill::ClearTableData()
{
    // No half-typed cell of the last sale survives the clearing.
    m_flex->FinishEditing(true);
    hidePickList();
    // Row 1 survives this with its old contents, hence the loop that blanks it; the loop starts at
    // 1 to keep the line number.
    m_flex->setRows(2);
    for (int c = 1; c < m_flex->Cols(); ++c) m_flex->setTextMatrix(1, c, QString());
    m_flex->ShowCell(1, col("FProductNo"));
    m_flex->Select(1, col("FProductNo"));
    m_billRemark.clear();
    m_vipNo.clear();
    setBirthdayOffer(false);
    raiseTotal();
}

// ---------------------------------------------------------------- totals

Currency LsBill::GetSumAmount(Currency &DecimalDiffAmount) const
{
    Currency sum;
    const int amountCol = col("FAmount");
    for (int r = 1; r < m_flex->Rows(); ++r) sum += m_flex->ValueMatrixCurrency(r, amountCol);
    const Currency rounded = sum.roundHalfEven(m_amountDecimalBit);
    // The rounded sum plus this difference is again the exact sum. With no decimals, 12.50 rounds
    // to the even 12 and leaves 0.50, while 13.50 becomes 14 and leaves -0.50.
    DecimalDiffAmount = sum - rounded;
    return rounded;
}

Currency LsBill::GetSumRetailAmount() const
{
    Currency diff;
    // Adds up the FAmount column, rounded as in GetSumAmount; the retail price column plays no
    // part.
    return GetSumAmount(diff);
}

Currency LsBill::SumQty() const
{
    // Exact: 1.5 and 1.5 make 3.
    Currency sum;
    for (int r = 1; r < m_flex->Rows(); ++r) sum += m_flex->ValueMatrixCurrency(r, col("FQty"));
    return sum;
}

void LsBill::raiseTotal()
{
    Currency diff;
    // Listeners get the rounded sum; the rounding difference is not passed on.
    emit TotalAmount(GetSumAmount(diff));
}

void LsBill::DeleteRow()
{
    const int row = m_flex->Row();
    if (row > 0) {
        // Signalled before the removal, while the row's key can still be read. The test above
        // keeps the heading row from being deleted.
        emit RemoveRow(m_flex->TextMatrix(row, col("FKey")));
        m_flex->RemoveItem(row);
    }
    // Deleting the only line would leave just the heading, so an empty line is put back with its
    // product number cell current.
    if (m_flex->Rows() <= 1) {
        m_flex->setRows(2);
        m_flex->Select(1, 1);
    }
    renumber();
    raiseTotal();
}

int LsBill::GetCurItemSizeGroupID() const
{
    const int row = m_flex->Row();
    // Returns 0 when the current row is the heading or lies outside the grid.
    if (row < 1 || row >= m_flex->Rows()) return 0;
    return int(vb::Round(m_flex->ValueMatrix(row, col("FSizeGroupID"))));
}

Currency LsBill::GetSaleStockQty(int billId, int itemId, int sizeId, const QString &color) const
{
    db::Connection cn(GetConnString());
    auto rs = cn.OpenRecordset(QStringLiteral("select StockQty from sp_GetPos_StockQty_ModifyBill(?, ?, ?, ?, ?)"),
                               {billId, m_stockId, itemId, sizeId, color});
    // No row from the query counts as a stock of 0, so under the stock limit a positive quantity
    // is then refused.
    return rs->Eof() ? Currency() : Currency::fromVariant(rs->value(0));
}

Currency LsBill::SumSameItemQty(int itemId, int sizeId, const QString &color) const
{
    // Exact: 0.4 and 0.4 are more than 0.5.
    Currency sum;
    for (int r = 1; r < m_flex->Rows(); ++r) {
        // Item, size and colour must all agree, the colour exactly, including letter case. Lines
        // taken from another bill are counted as well.
        if (int(vb::Round(m_flex->ValueMatrix(r, col("FItemID")))) == itemId &&
            int(vb::Round(m_flex->ValueMatrix(r, col("FSizeID")))) == sizeId &&
            m_flex->TextMatrix(r, col("FColor")) == color)
            sum += m_flex->ValueMatrixCurrency(r, col("FQty"));
    }
    return sum;
}

void LsBill::CheckAllowSave(int BillID, bool MustInputSaler)
{
    ui::FlexGrid *g = m_flex;
    // Makes the offending cell current and visible before throwing, so the user lands on it once
    // the message is shown. It never returns, so the first failure ends the check.
    auto refuse = [&](int row, const char *key, qint64 number, const QString &text) {
        g->Select(row, col(key));
        g->ShowCell(row, col(key));
        throw Error(number, text);
    };
    for (int i = 1; i < g->Rows(); ++i) {
        auto value = [&](const char *key) { return g->ValueMatrix(i, col(key)); };
        auto text = [&](const char *key) { return g->TextMatrix(i, col(key)); };
        const QString line = QString::number(i);
        if (value("FItemID") > 0) {
            // A colour is demanded only of products that have a colour list.
            if (text("FColor").isEmpty() && !text("FColorCollection").isEmpty())
                refuse(i, "FColor", err::DataLayer, QStringLiteral("不能结算，第%1行未选择颜色！").arg(line));
            // A gift line may have an amount of 0, and below it may also lack a salesperson.
            if (value("FAmount") == 0 && value("FPreSend") == 0)
                refuse(i, "FPrice", err::DataLayer, QStringLiteral("不能结算，第%1行的金额为0！").arg(line));
            if (value("FSizeGroupID") > 0 && value("FSizeID") == 0)
                refuse(i, "FSize", err::DataLayer, QStringLiteral("不能结算，第%1行尺码不存在或输入错误！").arg(line));
            if (MustInputSaler && value("FSalerID") == 0 && value("FPreSend") == 0)
                refuse(i, "FSaler", err::DataLayer, QStringLiteral("不能结算，第%1行未输入导购员！").arg(line));
        }
        // Lines that refer to another bill are not tested against the stock themselves.
        if (m_limitZeroStock && value("FRefInterID") == 0) {
            const int itemId = int(vb::Round(value("FItemID")));
            const int sizeId = int(vb::Round(value("FSizeID")));
            const QString color = text("FColor");
            // The whole sale is compared, not the single line: two lines of 2 against a stock of 3
            // make 4 and are refused at the first, though each alone would pass. Selling exactly
            // the stock is allowed.
            if (SumSameItemQty(itemId, sizeId, color) > GetSaleStockQty(BillID, itemId, sizeId, color))
                refuse(i, "FQty", 1001, QStringLiteral("货号“%1”库存不足销售！").arg(text("FProductNo")));
        }
    }
}

// ---------------------------------------------------------------- grid events

void LsBill::onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    try {
        emit AfterRowColChange(oldRow, oldCol, newRow, newCol);
        // Read after the signal, because a listener may have added or removed rows.
        const int last = m_flex->Rows() - 1;
        if (last < 1) return;
        // Every line is whitened before the current one is tinted, so no earlier highlight is left
        // behind; any other background set on a line is lost at the next move.
        m_flex->setCellBackColor(1, 0, last, kSaleCols - 1, kWhite);
        if (newRow >= 1 && newRow <= last) m_flex->setCellBackColor(newRow, 0, newRow, kSaleCols - 1, kCurrentLine);
    } catch (const Error &e) {
        // Caught here because an exception must not travel out of a slot through Qt's signal code.
        ui::showError(e);
    }
}

void LsBill::onAfterUserResize(int, int c)
{
    // Done before saving, so a collapsed column is stored with width 0. A negative index names no
    // column and is passed over.
    if (c >= 0 && m_flex->ColWidth(c) < kMinColumnTwips) m_flex->setColWidth(c, 0);
    SaveGridWidths(m_flex, kFormatKey, true);
}

void LsBill::onKeyPressEdit(int, int c, int &keyAscii)
{
    // Only the price cell is filtered; other columns take what is typed.
    if (m_flex->ColKey(c).compare(QLatin1String("fprice"), Qt::CaseInsensitive) != 0) return;
    // The full-width stop of a Chinese input reads as the decimal point.
    if (keyAscii == 0x3002) keyAscii = '.';
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    // 8 is the backspace. Setting the code to 0 drops the key, so letters and a minus sign never
    // reach the price.
    if (!digit && keyAscii != 8 && keyAscii != '.') keyAscii = 0;
}

}  // namespace zq::billgrid
