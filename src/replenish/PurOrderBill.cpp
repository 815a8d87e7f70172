/*
 * Runs the line grid in which a store's replenishment request is typed, loaded, printed and handed
 * over for saving. init comes first, as it creates the columns and sets the connections and work
 * key the rest depends on. A typed product passes from AfterCellEdit through lookUpProduct to
 * fillProduct, and other changes go through recalcLine to TotalAmount. Colour and size quantities
 * are entered in a dialog and kept in tmp_BillDetail under m_workKey, while the grid line holds
 * their sum. FillData fills both from a stored request, and BillData turns the grid back into a
 * recordset. The last grid row is a hidden totals row, mirrored by the grid m_total.
 */
#include "replenish/PurOrderBill.h"

#include "billgrid/frmItemDetail_SelColor.h"
#include "billgrid/module.h"
#include "billgrid/totalgrid.h"
#include "com/registry.h"
#include "common/exactnumber.h"
#include "common/gridformat.h"
#include "common/puryear.h"
#include "common/sizematrix.h"
#include "core/error.h"
#include "db/connection.h"
#include "replenish/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QResizeEvent>
#include <QSet>

namespace zq::replenish {

namespace {

using billgrid::FormatAmount;
using billgrid::FormatPrice;
using billgrid::PlainNumber;

// The 15 columns in their order; everything else finds a column by key.
constexpr billgrid::GridColumn kColumns[] = {
    {"FOrder", ""},          {"FProductNo", "货号"},       {"FName", "商品名称"},  {"FUnit", "单位"},
    {"FRetailPrice", "零售价"}, {"FQty", "数量"},           {"FZkRate", "折率(%)"}, {"FPrice", "单价"},
    {"FAmount", "金额"},      {"FRetailAmount", "零售金额"}, {"FMemo", "备注"},     {"FPurYear", "采购年度"},
    {"FItemID", ""},          {"FAskSize", ""},             {"FItemIDKey", ""},
};
// Has to match the number of entries in kColumns: init sizes m_editable and aligns the headings by
// it.
constexpr int kCols = 15;
constexpr int kTotalHeightPx = 24;

const QString &readOnlyText()
{
    static const QString text = QStringLiteral("当前单据不允许修改,可能已经审核!");
    return text;
}

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
// A null leaves the cell blank, so a missing amount can be told from a zero.
QString amountOf(const QVariant &v) { return v.isNull() ? QString() : FormatAmount(Currency::fromVariant(v)); }

}  // namespace

PurOrderBill::PurOrderBill(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderBill"));
    m_flex = new ui::FlexGrid(this);
    m_flex->setObjectName(QStringLiteral("Flex"));
    m_total = billgrid::NewTotalGrid(this, kTotalHeightPx);
    m_total->setFontBold(true);

    // Handlers that answer through a reference, such as cancel or the key code, are connected
    // directly: the grid reads the answer as soon as the signal returns, and a queued call would
    // come too late.
    connect(m_flex, &ui::FlexGrid::BeforeRowColChange, this, &PurOrderBill::onBeforeRowColChange,
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, &PurOrderBill::onAfterRowColChange);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &PurOrderBill::onBeforeEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::ValidateEdit, this, &PurOrderBill::onValidateEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &PurOrderBill::AfterCellEdit);
    // A plain key press and one inside an open cell share onKey, so Enter and the shortcuts act
    // alike in both states.
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int shift) { onKey(code, shift); },
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &code, int shift) { onKey(code, shift); },
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, [this](int, int c, int &key) {
        // The input method's full stop is the decimal point in price and style number.
        const QString k = m_flex->ColKey(c).toLower();
        if (key == 0x3002 && (k == QLatin1String("fprice") || k == QLatin1String("fproductno"))) key = '.';
    }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::DblClick, this, [this] {
        // The quantity of such a line cannot be typed, as onBeforeEdit refuses it. Double click,
        // Enter and a keypad digit lead to the dialog instead.
        if (asksSize(m_flex->Row()) && m_flex->Col() == col("FQty")) InputColorSizeQty();
    });
    connect(m_flex, &ui::FlexGrid::MouseDown, this, &PurOrderBill::MouseDown);
    // The callback reads m_connString when it runs, so it uses the value init stores later.
    billgrid::FollowLineGrid(m_flex, m_total, true,
                             [this] { common::SaveGridWidths(m_flex, m_connString, formatKey(), true); });
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        // The memo opens for typing as soon as it is entered. MoveNextCell passes over it, so
        // Enter does not stop there.
        if (m_flex->Col() == col("FMemo") && !m_disableEdit && inUse(m_flex->Row())) m_flex->EditCell();
    });
}

db::Connection &PurOrderBill::work() const
{
    // The connection is borrowed from the caller of init and not freed here, so it must outlive
    // its use by this widget. Without one, each step that needs the work rows or the head office
    // ends in this error.
    if (!m_workCn) zq::raise(QStringLiteral("没有连接到总部服务器！"));
    return *m_workCn;
}

int PurOrderBill::col(const char *key) const { return m_flex->ColIndex(QLatin1String(key)); }

bool PurOrderBill::inUse(int row) const
{
    // A line counts by its product id, not by typed text. Row 0 is the heading and the last row
    // the totals: with 20 rows, only 1 to 18 can be in use.
    return row >= 1 && row < m_flex->Rows() - 1 && m_flex->ValueMatrix(row, col("FItemID")) != 0;
}

bool PurOrderBill::asksSize(int row) const
{
    // The mark is 1 for a product with sizes and 2 for one without sizes that chooses among
    // colours; both need the dialog.
    return row >= 1 && row < m_flex->Rows() && m_flex->ValueMatrix(row, col("FAskSize")) > 0;
}

// Store 12 gets the key frmPurOrderBill12, so widths are kept per store. Both grids load their
// format under it, which keeps their columns in line.
QString PurOrderBill::formatKey() const { return QStringLiteral("frmPurOrderBill") + QString::number(GetOrgaID()); }

void PurOrderBill::setDisableEdit(bool on)
{
    // Both settings are needed: the grid's own one stops typing, while the flag is what the line
    // commands, the memo and the dialog look at. With the first alone, rows could still be
    // inserted or deleted.
    m_disableEdit = on;
    m_flex->setEditable(on ? ui::FlexGrid::EditNone : ui::FlexGrid::EditKeyboardMouse);
}

void PurOrderBill::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    billgrid::PlaceLineAndTotalGrids(this, m_flex, m_total);
}

void PurOrderBill::showRefusal() { ui::MsgBox(readOnlyText(), ui::mb::Information); }

// ---------------------------------------------------------------- layout

void PurOrderBill::init(const QString &connString, const QString &workKey, db::Connection *workCn)
{
    // Stored first because the grid formats below are loaded with this connection string. workCn
    // may be null; the error then comes from work() at the first use.
    m_connString = connString;
    m_workKey = workKey;
    m_workCn = workCn;
    ui::FlexGrid *g = m_flex;
    billgrid::StartLineGrid(g, kColumns, kGridRows, m_disableEdit);
    // One flag per column position, all 0 to begin with, so a second init starts afresh. It
    // follows StartLineGrid because col() finds columns by the keys set there.
    m_editable.assign(kCols + 1, 0);
    for (const char *key : {"FProductNo", "FQty", "FPrice", "FMemo", "FZkRate"}) m_editable[size_t(col(key))] = 1;
    try {
        common::SetGridFormat(g, m_connString, formatKey());
    } catch (const Error &e) {
        // A format that cannot be loaded is reported, and the setup goes on with the widths
        // already there.
        ui::showError(e);
    }
    for (int c = 0; c < kCols; ++c) g->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    // These columns carry the product id, the size mark and the line key that inUse, asksSize and
    // BillData read, so they are hidden and not dropped. It is done after the stored format has
    // been applied.
    for (const char *hidden : {"FItemID", "FAskSize", "FItemIDKey"}) g->setColHidden(col(hidden), true);
    billgrid::NumberGridRows(g);
    const int last = g->Rows() - 1;
    g->setTextMatrix(last, col("FProductNo"), QStringLiteral("合计"));
    g->setCellAlignment(last, col("FProductNo"), last, col("FProductNo"), ui::FlexGrid::AlignCenterCenter);
    // The row is hidden but has to stay: SumQty and SumAmount read their figures from it.
    billgrid::HideTotalsRow(g);
    g->setRowHeight(0, 420);
    g->Select(1, col("FProductNo"));
    g->ShowCell(1, col("FProductNo"));
    g->setCellBackColor(1, 0, 1, kCols - 1, billgrid::kTintCurrentLine);

    try {
        common::SetGridFormat(m_total, m_connString, formatKey());
    } catch (const Error &e) {
        ui::showError(e);
    }
    m_total->setFrozenCols(2);
    // Comes before the texts below, which are written into the totals grid at the row number of
    // the line grid.
    billgrid::SyncTotalGrid(g, m_total);
    m_total->setColAlignment(col("FAmount"), ui::FlexGrid::AlignRightCenter);
    m_total->setTextMatrix(last, col("FProductNo"), QStringLiteral("合计"));
    m_total->setCellAlignment(last, col("FProductNo"), last, col("FProductNo"), ui::FlexGrid::AlignCenterCenter);
    billgrid::ColorEditableCols(g, m_total, m_editable);
    g->setCellBackColor(1, 0, 1, 0, billgrid::kTintCurrentLine);
    g->setTextMatrix(0, col("FProductNo"), QStringLiteral("货号"));
    g->setRedraw(true);
}

// ---------------------------------------------------------------- loading

void PurOrderBill::FillData(db::RecordsetPtr &rs)
{
    ui::FlexGrid *g = m_flex;
    g->setRedraw(false);
    // Drops the old lines and leaves the heading and one blank row. The loop fills that row and
    // adds the next, so there is a blank one after the last line.
    g->setRows(2);
    // The id starts at 0, so the first row read loads the work rows, and the other lines of the
    // same request skip that step.
    int line = 1, lastInterId = 0;
    // The request's products without sizes that choose their colour.
    QSet<int> choosing;
    try {
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const int interId = rs->value("FInterID").toInt();
            if (interId != lastInterId) {
                lastInterId = interId;
                // The request's colour and size rows become the window's work rows.
                zq::retryOnLock([&] {
                    db::Connection &cn = work();
                    db::Transaction transaction(cn);
                    // Rows left under this key from an earlier load would otherwise be counted
                    // together with the new ones. Delete and insert share a transaction, so a
                    // rerun after a lock starts from the former state.
                    cn.Execute(QStringLiteral("delete from tmp_BillDetail where FID = ?"), {m_workKey});
                    // The set lies outside the transaction and is not rolled back with it, so each
                    // run empties it itself.
                    choosing.clear();
                    for (auto c = cn.OpenRecordset(QStringLiteral("select distinct e.FItemID from ICOrderEntry e "
                                                                  "where e.FInterID = ? and %1")
                                                       .arg(billgrid::ChoosesColourSql(QStringLiteral("e.FItemID"))),
                                                   {interId});
                         !c->Eof(); c->MoveNext())
                        choosing.insert(c->value(0).toInt());
                    // The single row without size or colour that a save writes for a plain line is
                    // left out on purpose. If it were copied and the quantity then changed from 5
                    // to 8 in the grid, the next save would take the work row and store 5 as the
                    // detail of a line of 8.
                    cn.Execute(
                        QStringLiteral("insert into tmp_BillDetail (FID, FItemID, FItemIDKey, FColor, FEntryID, "
                                       "FSizeID, FQty) select ?, FItemID, FItemIDKey, FColor, FColorEntryID, FSizeID, "
                                       "FQty from ICOrderEntry_1 where FInterID = ? and (coalesce(FSizeID, 0) > 0 or %1)")
                            .arg(billgrid::ChoosesColourSql(QStringLiteral("ICOrderEntry_1.FItemID"))),
                        {m_workKey, interId});
                    transaction.commit();
                });
            }
            m_modifyInterId = interId;
            // A row without a product number ends the load. The request id has been noted just
            // before, so it is known even then.
            if (textOf(rs->value("FNumber")).isEmpty()) break;
            // Column 0 is left for the line number. The others are read from the field named like
            // their key, so a new column needs a field of that name in GetBill or a case of its
            // own here.
            for (int c = 1; c < g->Cols(); ++c) {
                const QString key = g->ColKey(c).toLower();
                // The mark is not stored with the request. It is worked out from the product as it
                // is now: a size group gives 1, several colours to choose from give 2, and
                // otherwise the cell stays blank.
                if (key == QLatin1String("fasksize")) {
                    if (rs->value("FSizeID").toInt() > 0) g->setTextMatrix(line, c, QStringLiteral("1"));
                    else if (choosing.contains(rs->value("FItemID").toInt())) g->setTextMatrix(line, c, QStringLiteral("2"));
                    continue;
                }
                const QVariant v = rs->value(g->ColKey(c));
                if (key == QLatin1String("fqty")) {
                    if (!v.isNull() && !Currency::fromVariant(v).isZero())
                        g->setTextMatrix(line, c, PlainNumber(Currency::fromVariant(v)));
                } else if (key == QLatin1String("fprice") || key == QLatin1String("famount")
                           || key == QLatin1String("fretailprice") || key == QLatin1String("fretailamount")) {
                    g->setTextMatrix(line, c, amountOf(v));
                } else if (key == QLatin1String("fzkrate")) {
                    if (!v.isNull()) g->setTextMatrix(line, c, PlainNumber(Currency::fromVariant(v)));
                } else {
                    g->setTextMatrix(line, c, textOf(v));
                }
            }
            g->setRows(g->Rows() + 1);
            g->setTextMatrix(line, 0, QString::number(line));
            ++line;
        }
    } catch (const Error &e) {
        // The recordset is released on failure as well, and drawing is switched on again, as the
        // grid would otherwise stay frozen behind the error.
        rs.reset();
        g->setRedraw(true);
        zq::raise(e.description());
    }
    rs.reset();
    // After n lines the grid has n + 2 rows: heading, lines and one blank. A long request gets one
    // more for the totals: 30 lines make 33 rows, with row 31 blank for the next entry and row 32
    // the totals. A short one is filled up to the usual size.
    if (g->Rows() < kGridRows) {
        g->setRows(kGridRows);
    } else {
        g->setRows(g->Rows() + 1);
    }
    billgrid::NumberGridRows(g, std::max(1, line - 1));
    const int last = g->Rows() - 1;
    // Follows the numbering, so the totals row shows no line number.
    for (int c = 0; c < g->Cols(); ++c) g->setTextMatrix(last, c, QString());
    billgrid::ColorEditableCols(g, m_total, m_editable);
    g->setTextMatrix(last, col("FProductNo"), QStringLiteral("合计"));
    billgrid::HideTotalsRow(g);
    // Has to wait until the number of rows is final, because the sums are written into the last
    // row.
    TotalAmount();
    g->Select(1, col("FProductNo"));
    g->setTextMatrix(0, col("FProductNo"), QStringLiteral("商品货号"));
    g->setRedraw(true);
}

// ---------------------------------------------------------------- totals

void PurOrderBill::TotalAmount()
{
    ui::FlexGrid *g = m_flex;
    Currency qty, amount, retail;
    const int qtyCol = col("FQty"), amountCol = col("FAmount"), retailCol = col("FRetailAmount");
    // An empty line between lines hides none after it.
    for (int r = 1; r <= g->Rows() - 2; ++r) {
        // Only lines with a product count, so figures left in a row without one do not get into
        // the sums.
        if (!inUse(r)) continue;
        qty += g->ValueMatrixCurrency(r, qtyCol);
        amount += g->ValueMatrixCurrency(r, amountCol);
        retail += g->ValueMatrixCurrency(r, retailCol);
    }
    // The sums go into both grids: the hidden row serves SumQty and SumAmount, and the totals grid
    // is what the user sees. The second set of texts follows SyncTotalGrid, so it is written into
    // the synchronised grid.
    const int last = g->Rows() - 1;
    g->setTextMatrix(last, amountCol, FormatAmount(amount));
    g->setTextMatrix(last, retailCol, FormatAmount(retail));
    g->setTextMatrix(last, qtyCol, PlainNumber(qty));
    billgrid::SyncTotalGrid(g, m_total);
    m_total->setTextMatrix(last, col("FProductNo"), QStringLiteral("合计"));
    m_total->setTextMatrix(last, amountCol, FormatAmount(amount));
    m_total->setTextMatrix(last, retailCol, FormatAmount(retail));
    m_total->setTextMatrix(last, qtyCol, PlainNumber(qty));
}

// Both read the totals row and do not add up the lines, so they are as fresh as the last
// TotalAmount. Code that changes a cell has to call that first.
Currency PurOrderBill::SumQty() const { return m_flex->ValueMatrixCurrency(m_flex->Rows() - 1, col("FQty")); }
Currency PurOrderBill::SumAmount() const { return m_flex->ValueMatrixCurrency(m_flex->Rows() - 1, col("FAmount")); }

// ---------------------------------------------------------------- paper

void PurOrderBill::fillPaper(ui::FlexGrid &paper)
{
    // Turns the lines into a matrix with sizes as columns: a line with work rows gives one record
    // per colour and size, any other line a single record. The widths come from the screen grid,
    // the size quantities from tmp_BillDetail and the prices from the grid line.
    const ui::FlexGrid *g = m_flex;
    std::vector<int> lines;
    QStringList items;
    for (int r = 1; r <= g->Rows() - 2; ++r) {
        if (!inUse(r)) continue;
        lines.push_back(r);
        items << QString::number(int(g->ValueMatrix(r, col("FItemID"))));
    }
    db::Connection &cn = work();
    // The size group of each product and the sizes of those groups.
    QMap<int, int> groupOf;
    std::vector<common::SizeName> sizes;
    // Without a line in use both queries are skipped, and the paper gets no size columns.
    if (!items.isEmpty()) {
        // The ids travel as one text such as 12,15, which the server splits, so the statement has
        // one parameter however many lines there are.
        const QString ids = items.join(QLatin1Char(','));
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, coalesce(FSizeID, 0) from t_ICItem "
                                                       "where FItemID = any(string_to_array(?, ',')::integer[])"),
                                        {ids});
             !rs->Eof(); rs->MoveNext())
            groupOf.insert(rs->value(0).toInt(), rs->value(1).toInt());
        // The order by FNumber inside each group is the order in which the sizes are handed to
        // buildMatrixColumns.
        for (auto rs = cn.OpenRecordset(
                 QStringLiteral("select s.FParentID, s.FName from t_Size s where s.FParentID in (select i.FSizeID "
                                "from t_ICItem i where i.FItemID = any(string_to_array(?, ',')::integer[]) "
                                "and coalesce(i.FSizeID, 0) > 0) order by s.FParentID, s.FNumber, s.FItemID"),
                 {ids});
             !rs->Eof(); rs->MoveNext())
            sizes.push_back({rs->value(0).toInt(), rs->value(1).toString()});
    }
    // The colour and size rows of the sized lines and the colour rows of
    // those choosing their colour, by line key.
    struct SizeQty {
        QString color, size;
        Currency qty;
    };
    // Keyed by line and not by product, so two lines of the same product keep their quantities
    // apart.
    QMap<QString, std::vector<SizeQty>> detail;
    // Zero quantities are left out, and so are rows whose size id is set but no longer found in
    // t_Size. Rows without a size stay, as they hold the colours of products that have none.
    for (auto rs = cn.OpenRecordset(
             QStringLiteral("select d.FItemIDKey, coalesce(d.FColor, ''), coalesce(t.FName, ''), d.FQty "
                            "from tmp_BillDetail d left join t_Size t on t.FItemID = d.FSizeID "
                            "where d.FID = ? and d.FQty <> 0 and (t.FItemID is not null or coalesce(d.FSizeID, 0) = 0) "
                            "order by d.FItemIDKey, d.FEntryID, d.FColor, t.FNumber, t.FItemID"),
             {m_workKey});
         !rs->Eof(); rs->MoveNext())
        detail[rs->value(0).toString()].push_back(
            {rs->value(1).toString(), rs->value(2).toString(), Currency::fromVariant(rs->value(3))});

    // Runs parallel to the headings in lead; the loop below uses one index for both.
    const char *const leadKeys[] = {"FProductNo", "FName", "FColor"};
    const QStringList lead{QStringLiteral("货号"), QStringLiteral("商品名称"), QStringLiteral("颜色")};
    // Takes the width the user has set on screen, and the fallback for a width of 0 or a column
    // the line grid lacks, such as FColor.
    auto widthOf = [&](const char *key, int fallback) {
        const int c = col(key);
        return c >= 0 && g->ColWidth(c) > 0 ? g->ColWidth(c) : fallback;
    };
    paper.setRows(1);
    paper.setCols(int(lead.size()));
    for (int c = 0; c < int(lead.size()); ++c) {
        paper.setColKey(c, QLatin1String(leadKeys[c]));
        paper.setColWidth(c, widthOf(leadKeys[c], 800));
        paper.setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    const int right = ui::FlexGrid::AlignRightCenter;
    const common::SizeHeader header = common::buildMatrixColumns(
        paper, lead, sizes,
        {{"FQty", QStringLiteral("数量"), right, widthOf("FQty", 800)},
         {"FUnit", QStringLiteral("单位"), ui::FlexGrid::AlignCenterCenter, widthOf("FUnit", 500)},
         {"FRetailPrice", QStringLiteral("零售价"), right, widthOf("FRetailPrice", 900)},
         {"FZkRate", QStringLiteral("折率(%)"), right, widthOf("FZkRate", 800)},
         {"FPrice", QStringLiteral("单价"), right, widthOf("FPrice", 900)},
         {"FAmount", QStringLiteral("金额"), right, widthOf("FAmount", 1100)},
         {"FRetailAmount", QStringLiteral("零售金额"), right, widthOf("FRetailAmount", 1100)},
         {"FMemo", QStringLiteral("备注"), ui::FlexGrid::AlignLeftCenter, widthOf("FMemo", 1500)}},
        500);

    std::vector<common::MatrixRecord> records;
    for (const int r : lines) {
        const int itemId = int(g->ValueMatrix(r, col("FItemID")));
        const Currency price = g->ValueMatrixCurrency(r, col("FPrice"));
        const Currency retail = g->ValueMatrixCurrency(r, col("FRetailPrice"));
        common::MatrixRecord m;
        // The grid row stands for the item, so the same product on two lines gives two different
        // values.
        m.item = QString::number(r);
        for (const char *key : {"FProductNo", "FName", "FUnit", "FRetailPrice", "FZkRate", "FPrice", "FMemo"})
            m.cells.emplace_back(key, g->TextMatrix(r, col(key)));
        const auto sized = detail.constFind(g->TextMatrix(r, col("FItemIDKey")));
        // Plain lines end here, and so does a line that asks for sizes but has no work rows: it is
        // printed with its whole quantity instead of vanishing from the paper.
        if (!asksSize(r) || sized == detail.constEnd()) {
            m.qty = g->ValueMatrixCurrency(r, col("FQty"));
            m.amount = m.qty * price;
            m.retailAmount = m.qty * retail;
            records.push_back(m);
            continue;
        }
        // Gives 0 for a product without a size group, which is the case for lines that choose a
        // colour only.
        m.sizeId = groupOf.value(itemId);
        for (const SizeQty &q : *sized) {
            // Starts from a copy, so each record repeats the product texts. At a price of 20, red
            // S 2 and red M 3 become two records of 40 and 60.
            common::MatrixRecord sizeRecord = m;
            sizeRecord.row = q.color.trimmed();
            sizeRecord.cells.emplace_back("FColor", q.color);
            sizeRecord.size = q.size;
            sizeRecord.qty = q.qty;
            sizeRecord.amount = q.qty * price;
            sizeRecord.retailAmount = q.qty * retail;
            records.push_back(sizeRecord);
        }
    }
    auto options = common::MatrixOptions::orders();
    options.total = common::MatrixOptions::TotalRow::UnderAnyRows;
    common::fillSizeMatrix(paper, header, records, true, options);
}

// ---------------------------------------------------------------- entry

void PurOrderBill::recalcLine(int row, int c)
{
    // The edited column decides what is derived: a quantity changes the amounts, a price also sets
    // the rate, and a rate sets the price. With retail 200 and quantity 3, a price of 150 gives
    // rate 75 and amount 450; a rate of 80 gives price 160 and amount 480.
    ui::FlexGrid *g = m_flex;
    const int qtyCol = col("FQty"), priceCol = col("FPrice"), rateCol = col("FZkRate"), amountCol = col("FAmount");
    const Currency qty = g->ValueMatrixCurrency(row, qtyCol);
    const Currency retail = g->ValueMatrixCurrency(row, col("FRetailPrice"));
    if (c == qtyCol) {
        g->setTextMatrix(row, amountCol, FormatAmount(qty * g->ValueMatrixCurrency(row, priceCol)));
        g->setTextMatrix(row, col("FRetailAmount"), FormatAmount(qty * retail));
    } else if (c == priceCol) {
        // The price is formatted first and then read back, so the rate and amount are worked out
        // from the figure the cell shows.
        g->setTextMatrix(row, priceCol, FormatAmount(g->ValueMatrixCurrency(row, priceCol)));
        const Currency price = g->ValueMatrixCurrency(row, priceCol);
        // A retail price of 0 cannot be divided by; the rate then keeps its old value.
        if (!retail.isZero())
            g->setTextMatrix(row, rateCol, FormatPrice(price / retail * Currency(100)));
        g->setTextMatrix(row, amountCol, FormatAmount(price * qty));
    } else if (c == rateCol) {
        g->setTextMatrix(row, priceCol, FormatPrice(retail * g->ValueMatrixCurrency(row, rateCol) / Currency(100)));
        // Reads the price back from the cell just written, so the amount agrees with the price on
        // screen.
        g->setTextMatrix(row, amountCol, FormatAmount(qty * g->ValueMatrixCurrency(row, priceCol)));
    } else {
        // Other columns, such as the memo, change no figure and need no new totals.
        return;
    }
    TotalAmount();
}

void PurOrderBill::AfterCellEdit(int row, int c)
{
    // The text was noted when the cursor came into the cell. Leaving a cell unchanged must do
    // nothing, above all for the product, where a new lookup would clear the line and give it a
    // new key.
    if (m_flex->TextMatrix(row, c) == m_enteredCellText) return;
    try {
        if (c == col("FProductNo")) {
            lookUpProduct(row);
            return;
        }
        recalcLine(row, c);
        emit Changed();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void PurOrderBill::lookUpProduct(int row)
{
    const QString text = m_flex->TextMatrix(row, col("FProductNo"));
    int count = 0, itemId = 0;
    zq::retryOnLock([&] {
        db::Connection cn(m_connString);
        // An entry such as @1234 names the product by its id, the form SearchItem writes. Any
        // other text is compared with the style number regardless of case and with the bar code
        // exactly.
        if (text.startsWith(QLatin1Char('@'))) {
            itemId = int(vb::Round(vb::Val(text.mid(1))));
            count = cn.OpenRecordset(QStringLiteral("select count(*) from t_icitem where FItemID = ? "
                                                    "and coalesce(FDel, 0) = 0"),
                                     {itemId})
                        ->value(0)
                        .toInt();
        } else {
            auto rs = cn.OpenRecordset(QStringLiteral("select FItemID from t_icitem where (lower(FProductNo) = lower(?) or "
                                                      "FBarCode_Ikpo = ?) and FDel = 0"),
                                       {text, text});
            count = rs->RecordCount();
            // The id is taken only from a single match; two products sharing a style number leave
            // the choice to the user.
            if (count == 1) itemId = rs->value(0).toInt();
        }
    });
    // None or several matches open the search. This happens after the retry block, so a rerun
    // cannot show the search twice and the connection used for the lookup is already closed.
    if (count != 1) {
        SearchItem();
        return;
    }
    fillProduct(row, itemId);
}

void PurOrderBill::fillProduct(int row, int itemId)
{
    ui::FlexGrid *g = m_flex;
    db::RecordsetPtr item;
    zq::retryOnLock([&] {
        db::Connection cn(m_connString);
        // Sizes are tested before colours, so a product that has both gets 1. The values mean the
        // same as those FillData puts into FAskSize.
        item = cn.OpenRecordset(QStringLiteral("select FItemID, FProductNo, FName, FPurYear, FQuarter, FRetailPrice_1, "
                                               "FUnit, case when coalesce(FSizeID, 0) > 0 then 1 when %1 then 2 else 0 end "
                                               "as FAsk from t_icitem where FItemID = ? and coalesce(FDel, 0) = 0")
                                    .arg(billgrid::ChoosesColourSql(QStringLiteral("t_icitem.FItemID"))),
                                {itemId});
    });
    // Empties the line from the product column on, so no quantity or line key of a former product
    // stays with the new one. If the product has been deleted since the lookup, the line is left
    // empty.
    for (int c = col("FProductNo"); c < g->Cols(); ++c) g->setTextMatrix(row, c, QString());
    if (item->Eof()) return;
    const Currency retail = Currency::fromVariant(item->value("FRetailPrice_1"));
    g->setTextMatrix(row, col("FProductNo"), textOf(item->value("FProductNo")));
    g->setTextMatrix(row, col("FName"), textOf(item->value("FName")));
    g->setTextMatrix(row, col("FPurYear"),
                     common::purchaseYearText(textOf(item->value("FPurYear")), textOf(item->value("FQuarter"))));
    g->setTextMatrix(row, col("FRetailPrice"), FormatAmount(retail));
    // A new line starts at the full retail price with a rate of 100. The quantity stays blank, and
    // BillData refuses the line until one is entered.
    g->setTextMatrix(row, col("FZkRate"), QStringLiteral("100"));
    g->setTextMatrix(row, col("FPrice"), FormatAmount(retail));
    g->setTextMatrix(row, col("FAmount"), FormatAmount(Currency()));
    g->setTextMatrix(row, col("FUnit"), textOf(item->value("FUnit")));
    g->setTextMatrix(row, col("FItemID"), QString::number(itemId));
    if (const int ask = item->value("FAsk").toInt()) g->setTextMatrix(row, col("FAskSize"), QString::number(ask));
    // Ties the line to its work rows and, once saved, to its rows in ICOrderEntry_1. The product
    // id alone could not tell two lines of the same product apart.
    g->setTextMatrix(row, col("FItemIDKey"), billgrid::GetNewRowKey(itemId, nullptr));
    // The cell now shows the product's data in place of what was typed. Noting it as the entered
    // text keeps AfterCellEdit from taking the difference for another edit.
    m_enteredCellText = g->TextMatrix(row, g->Col());
}

void PurOrderBill::SearchItem()
{
    const int row = m_flex->Row(), productCol = col("FProductNo");
    try {
        auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
        com::call(spitem.get(), QStringLiteral("SearchItem"), {m_connString, m_flex->TextMatrix(row, productCol)});
        if (spitem->property("OK").toBool()) {
            // The choice is written as @ and the id, so it takes the same way through
            // AfterCellEdit and lookUpProduct as a typed entry.
            m_flex->setTextMatrix(row, productCol,
                                  QLatin1Char('@') + QString::number(spitem->property("newItemID").toInt()));
            // Cleared so that the comparison at the start of AfterCellEdit sees a change and lets
            // the product through.
            m_enteredCellText.clear();
            AfterCellEdit(row, productCol);
        } else {
            m_flex->setTextMatrix(row, productCol, QString());
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void PurOrderBill::InputColorSizeQty()
{
    ui::FlexGrid *g = m_flex;
    // Fetched once before the dialog opens, so the quantity returns to the line it was opened for.
    const int row = g->Row();
    try {
        billgrid::frmItemDetail_SelColor dialog(window());
        // The stock shown is the store's own at the head office, not the
        // whole chain's with the head office's warehouse in it.
        dialog.init(21, 0, g->TextMatrix(row, col("FName")), int(g->ValueMatrix(row, col("FItemID"))),
                    g->TextMatrix(row, col("FItemIDKey")), m_disableEdit, storeNameAtHeadOffice(work()), nullptr);
        dialog.setShortStockKinds({});
        // The dialog keeps its rows on the window's own connection and under its key, which is
        // where SaveData looks for them.
        dialog.keepInWorkTable(&work(), m_workKey);
        dialog.exec();
        if (dialog.IsOk()) {
            // The quantity has to equal the sum of the work rows, since the save refuses a line
            // where the two differ. Nothing is written to the line when the dialog is cancelled.
            const Currency qty = dialog.Qty();
            g->setTextMatrix(row, col("FQty"), PlainNumber(qty));
            g->setTextMatrix(row, col("FAmount"), FormatAmount(g->ValueMatrixCurrency(row, col("FPrice")) * qty));
            g->setTextMatrix(row, col("FRetailAmount"),
                             FormatAmount(g->ValueMatrixCurrency(row, col("FRetailPrice")) * qty));
            emit Changed();
            TotalAmount();
            // Goes on to the next line, except from the last one, below which only the totals row
            // remains.
            if (row < g->Rows() - 2) {
                g->ShowCell(row + 1, col("FProductNo"));
                g->Select(row + 1, col("FProductNo"));
            }
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Done after a cancel or an error as well, so the window comes back to the front however the
    // dialog ended.
    if (QWidget *host = window()) {
        host->raise();
        host->activateWindow();
    }
}

void PurOrderBill::MoveNextCell()
{
    ui::FlexGrid *g = m_flex;
    // If the open cell cannot be finished, the cursor stays where it is and the entry can be
    // corrected.
    if (g->isEditing() && !g->FinishEditing()) return;
    const int row = g->Row(), qtyCol = col("FQty"), memoCol = col("FMemo");
    if (inUse(row) && asksSize(row) && g->Col() == qtyCol && !m_disableEdit) {
        InputColorSizeQty();
        return;
    }
    // Looks for the next column to the right that can be edited and is really visible; one of
    // width 100 or less counts as closed.
    for (int c = g->Col() + 1; c < g->Cols(); ++c) {
        if (c < g->FixedCols() || c == memoCol || g->ColWidth(c) <= 100 || !m_editable[size_t(c)] || g->ColHidden(c))
            continue;
        g->Select(row, c);
        g->ShowCell(row, c);
        return;
    }
    // Enter on the last line adds an empty one, so that the row below is a line and not the
    // totals. With 20 rows and the cursor on 18 the grid grows to 21, and 19 is free for entry.
    if (inUse(row) && row == g->Rows() - 2) billgrid::InsertGridRow(g, m_total);
    int target = -1;
    for (int c = g->FixedCols(); c < g->Cols() && target < 0; ++c)
        if (m_editable[size_t(c)] && !g->ColHidden(c)) target = c;
    // From an empty last line there is nowhere to go, as the next row holds the totals.
    if (row >= g->Rows() - 2 || target < 0) return;
    g->Select(row + 1, target);
    g->ShowCell(row + 1, target);
}

// ---------------------------------------------------------------- line commands

void PurOrderBill::InsertTableRow()
{
    if (m_disableEdit) return showRefusal();
    billgrid::InsertGridRow(m_flex, m_total);
    m_total->setCellAlignment(m_total->Rows() - 1, 1, m_total->Rows() - 1, 1, ui::FlexGrid::AlignCenterCenter);
}

void PurOrderBill::DeleteTableRow()
{
    if (m_disableEdit) return showRefusal();
    ui::FlexGrid *g = m_flex;
    const int row = g->Row();
    try {
        zq::retryOnLock([&] {
            // The work rows go before the grid line. If the delete fails, the line is still there
            // to try again; the other way round, rows would be left that no line points to. The
            // line key limits it to this line, even if the product stands on another one too.
            work().Execute(QStringLiteral("delete from tmp_BillDetail where FID = ? and FItemID = ? and FItemIDKey = ?"),
                              {m_workKey, int(g->ValueMatrix(row, col("FItemID"))),
                               g->TextMatrix(row, col("FItemIDKey"))});
        });
        billgrid::DeleteGridRow(g, m_total);
        emit Changed();
        TotalAmount();
        // The cursor now stands on a different line, so the text noted for the deleted one no
        // longer applies.
        m_enteredCellText.clear();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void PurOrderBill::ClearTableData()
{
    ui::FlexGrid *g = m_flex;
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 1; c < g->Cols(); ++c) g->setTextMatrix(r, c, QString());
    // The loop above also empties the totals row, so its label is written again. Column 0 is
    // spared and keeps the line numbers.
    g->setTextMatrix(g->Rows() - 1, col("FProductNo"), QStringLiteral("合计"));
    g->ShowCell(1, col("FProductNo"));
    g->Select(1, col("FProductNo"));
    m_enteredCellText.clear();
    TotalAmount();
}

db::RecordsetPtr PurOrderBill::BillData()
{
    ui::FlexGrid *g = m_flex;
    // A value still being typed is not in the cell yet and would be missing from the save, so the
    // edit is finished first, or the save refused.
    if (g->isEditing() && !g->FinishEditing()) zq::raise(QStringLiteral("请输入正确的数字！"));
    g->Select(1, col("FName"));
    auto rs = std::make_shared<db::Recordset>();
    auto f = rs->Fields();
    // The names must cover those in lineFields() of POrderBill.cpp, which SaveData reads. The
    // order differs from the one there, and FAskSize is an extra that the save does not ask for.
    f.Append(QStringLiteral("FItemID"), db::DataType::Integer);
    f.Append(QStringLiteral("FQty"), db::DataType::Currency);
    f.Append(QStringLiteral("FZkRate"), db::DataType::Currency);
    f.Append(QStringLiteral("FPrice"), db::DataType::Currency);
    f.Append(QStringLiteral("FAmount"), db::DataType::Currency);
    f.Append(QStringLiteral("FRetailPrice"), db::DataType::Currency);
    f.Append(QStringLiteral("FRetailAmount"), db::DataType::Currency);
    f.Append(QStringLiteral("FMemo"), db::DataType::VarChar, 255);
    f.Append(QStringLiteral("FAskSize"), db::DataType::Boolean);
    f.Append(QStringLiteral("FItemIDKey"), db::DataType::VarChar, 50);
    // Opened without a statement or connection, so it lives in memory only; its fields have to be
    // appended before this.
    rs->Open();
    for (int r = 1; r <= g->Rows() - 2; ++r) {
        if (!inUse(r)) continue;
        const Currency qty = g->ValueMatrixCurrency(r, col("FQty"));
        // A line with a product but no quantity stops the whole save, with the cursor placed on
        // the cell to be filled.
        if (qty.isZero()) {
            g->Select(r, col("FQty"));
            g->ShowCell(r, col("FQty"));
            zq::raise(QStringLiteral("请输入数量!"));
        }
        rs->AddNew();
        rs->setValue("FItemID", int(g->ValueMatrix(r, col("FItemID"))));
        rs->setValue("FQty", qty.toVariant());
        for (const char *key : {"FZkRate", "FPrice", "FAmount", "FRetailPrice", "FRetailAmount"})
            rs->setValue(QLatin1String(key), g->ValueMatrixCurrency(r, col(key)).toVariant());
        rs->setValue("FMemo", g->TextMatrix(r, col("FMemo")));
        rs->setValue("FAskSize", asksSize(r));
        rs->setValue("FItemIDKey", g->TextMatrix(r, col("FItemIDKey")));
        rs->Update();
    }
    g->Select(1, col("FProductNo"));
    g->ShowCell(1, col("FProductNo"));
    if (rs->RecordCount() == 0) zq::raise(QStringLiteral("没有需要保存的数据！"));
    // After the last AddNew the recordset stands at its end, and SaveData reads from the current
    // row on. Without this step the earlier lines would be lost.
    rs->MoveFirst();
    return rs;
}

// ---------------------------------------------------------------- grid events

void PurOrderBill::onBeforeRowColChange(int oldRow, int, int newRow, int newCol, bool &cancel)
{
    // Row 1 can always be entered; row 5 only if row 4 has a product. This keeps the lines
    // together without gaps.
    if (newRow > 1 && !inUse(newRow - 1)) {
        cancel = true;   // never past an empty line
        return;
    }
    // The order matters: the old line is whitened across all columns, which also wipes the tint of
    // the editable ones. That is put back next, and the current line is coloured on top.
    if (oldRow > 0 && oldRow < m_flex->Rows()) m_flex->setCellBackColor(oldRow, 0, oldRow, m_flex->Cols() - 1, billgrid::kWhite);
    billgrid::ColorEditableCols(m_flex, m_total, m_editable);
    if (newRow > 0) m_flex->setCellBackColor(newRow, 0, newRow, m_flex->Cols() - 1, billgrid::kTintCurrentLine);
    // Column 0 holds the line number and takes no cursor.
    if (newCol == 0) cancel = true;
}

void PurOrderBill::onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    emit AfterRowColChange(oldRow, oldCol, newRow, newCol);
    try {
        const bool oldIsLine = oldRow > 0 && oldRow < m_flex->Rows() - 1;
        // Text left in the product cell without a product having been found is removed, so the row
        // does not look like a line.
        if (oldIsLine && !inUse(oldRow)) m_flex->setTextMatrix(oldRow, col("FProductNo"), QString());
        // An empty line left between lines goes as the cursor leaves it.
        if (!m_removingEmptyLine && !m_disableEdit && newRow != oldRow && oldIsLine && !inUse(oldRow)
            && inUse(oldRow + 1)) {
            // Moving the cursor and deleting the row can call this handler again; the flag stops a
            // second delete inside the first. The catch block resets it too, as a failure would
            // otherwise switch this clearing off for good.
            m_removingEmptyLine = true;
            // DeleteTableRow works on the current row, so the cursor goes back to the empty line
            // first.
            m_flex->setRow(oldRow);
            DeleteTableRow();
            m_removingEmptyLine = false;
        }
        // Asks the grid for its present position and does not use newRow, which may be out of date
        // after a row was deleted above it.
        m_enteredCellText = m_flex->TextMatrix(m_flex->Row(), m_flex->Col());
    } catch (const Error &e) {
        m_removingEmptyLine = false;
        ui::showError(e);
    }
}

void PurOrderBill::onBeforeEdit(int row, int c, bool &cancel)
{
    const int productCol = col("FProductNo");
    // The bounds are tested before the flag is read, so a column outside m_editable is refused and
    // not looked up.
    if (m_disableEdit || c < 0 || c >= int(m_editable.size()) || !m_editable[size_t(c)]) cancel = true;
    if (row > 1 && !inUse(row - 1)) cancel = true;
    // An empty line accepts a product and nothing else, since the figures have meaning only once
    // fillProduct has run.
    if (!inUse(row) && c != productCol) cancel = true;
    // The quantity of such a line is the sum of its work rows; a number typed over it would no
    // longer match them, and the save would be refused.
    if (asksSize(row) && c == col("FQty")) cancel = true;
    // The product of a filled line cannot be typed over, because its line key and work rows belong
    // to it.
    if (inUse(row) && c == productCol) cancel = true;
}

// Quantities, prices and rates take numbers only, the box named; a
// quantity whole pieces, the line named.
void PurOrderBill::onValidateEdit(int row, int c, bool &)
{
    const QString key = m_flex->ColKey(c).toLower();
    if (key != QLatin1String("fqty") && key != QLatin1String("fprice") && key != QLatin1String("fzkrate")) return;
    const QString typed = m_flex->EditText().trimmed();
    // Clearing a cell is allowed; an empty quantity is caught later by BillData.
    if (typed.isEmpty()) return;
    const std::optional<Currency> value = Currency::parse(typed);
    // Only the quantity has to be whole: 2.5 is refused there but accepted as a price or rate.
    if (value && key == QLatin1String("fqty") && !common::isWholeQuantity(*value)) {
        m_flex->FinishEditing(true);   // the cell keeps its old text
        ui::MsgBox(QStringLiteral("第%1行的").arg(row)
                       + common::wholeQuantityRefusal(m_flex->TextMatrix(0, c).trimmed(), typed),
                   ui::mb::Exclamation);
        return;
    }
    if (value) return;
    ui::refuseNumber(m_flex->TextMatrix(0, c));
    m_flex->FinishEditing(true);   // the cell keeps its old text
}

void PurOrderBill::onKey(int &keyCode, int shift)
{
    try {
        const int row = m_flex->Row();
        // Enter is taken over except in the product cell of an empty line. There the grid handles
        // it itself, so the entry is finished and the lookup can run.
        if (keyCode == 13) {
            if (inUse(row) || m_flex->Col() != col("FProductNo")) {
                keyCode = 0;
                MoveNextCell();
            }
        } else if (keyCode == 70 && shift == 2) {
            // Ctrl+F opens the product search; the key is set to 0 so that the grid does not act
            // on it as well.
            keyCode = 0;
            SearchItem();
        } else if (keyCode >= 96 && keyCode <= 105 && asksSize(row) && m_flex->Col() == col("FQty")) {
            // A digit on the numeric keypad opens the dialog for a line that asks for sizes. The
            // digit itself is swallowed, and an edit in progress is dropped, because the quantity
            // comes from the dialog.
            keyCode = 0;
            if (m_flex->isEditing()) m_flex->FinishEditing(true);
            InputColorSizeQty();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::replenish
