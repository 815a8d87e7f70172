// Totals, loading and handing back lines, and the row commands of the Bill
// control.

#include "billgrid/bill.h"

#include "billgrid/billrecordsets.h"
#include "billgrid/frmFind.h"
#include "billgrid/frmInputBarcode.h"
#include "billgrid/frmItemDetail_SelColor.h"
#include "billgrid/module.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QSet>

namespace zq::billgrid {

namespace {

const QString &readOnlyBillText()
{
    static const QString text = QStringLiteral("当前单据不允许修改,可能已经审核!");
    return text;
}

// Text of a value read from a recordset, written plain (100, 12.5).
QString plainValue(const QVariant &v)
{
    // No value becomes a blank cell and not 0. The difference counts for the quantity: BillData
    // leaves out a line whose quantity is blank but hands back one that shows 0.
    if (!v.isValid() || v.isNull()) return QString();
    if (db::isExactDecimal(v) || v.typeId() == QMetaType::Double) return Currency::fromVariant(v).toString();
    return v.toString();
}

QString amountValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QString();
    return FormatLineAmount(Currency::fromVariant(v));
}

// Split tables a caller may name: the stock bills', the orders', stock taking's.
QString splitTable(const QString &name)
{
    // The table name is put into the SQL text, where it cannot be bound as a value, so just the
    // names listed here pass, and in this spelling: icorderentry_1 comes back as ICOrderEntry_1.
    // An empty name means the first, the stock bills' table; any other name throws.
    static const QStringList known = {QStringLiteral("ICStockBillEntry_1"), QStringLiteral("ICOrderEntry_1"),
                                      QStringLiteral("ICPD_DataEntry"), QStringLiteral("ICPD_BillEntry"),
                                      QStringLiteral("ICBillEntry_1")};
    if (name.isEmpty()) return known.first();
    for (const QString &k : known)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return k;
    throw Error(err::DataLayer, QStringLiteral("不能读取表“%1”的尺码明细！").arg(name));
}

// The split rows a loaded line keeps beside the grid (d): a sized product's,
// and those in a colour of a product that chooses its colour; a row
// without colour of such a product is no choice, and its line is refused
// at the save until the clerk splits it.
QString keptCells()
{
    // The query using this must give the split table the alias d. The coalesce makes a null colour
    // count as blank, so that such a row is left out and not compared with null.
    return QStringLiteral("(d.FSizeID > 0 or (coalesce(d.FColor, '') <> '' and %1))")
        .arg(ChoosesColourSql(QStringLiteral("d.FItemID")));
}

}  // namespace

// ---------------------------------------------------------------- totals

void Bill::TotalAmount()
{
    // The totals are kept as text in the grid's last row, and SumQty, SumAmount and EndQkBal read
    // them from there. Whatever changes a line must therefore call this before one of those is
    // asked.
    ui::FlexGrid *g = m_flex;
    try {
        Currency qty, amount, retailAmount;
        const int itemCol = col("FItemID"), qtyCol = col("FQty"), amountCol = col("FAmount"),
                  retailCol = col("FRetailAmount");
        for (int r = 1; r <= g->Rows() - 2 && g->ValueMatrix(r, itemCol) != 0; ++r) {
            qty += g->ValueMatrixCurrency(r, qtyCol);
            amount += g->ValueMatrixCurrency(r, amountCol);
            retailAmount += g->ValueMatrixCurrency(r, retailCol);
        }
        const int last = g->Rows() - 1;
        g->setTextMatrix(last, amountCol, FormatLineAmount(amount));
        g->setTextMatrix(last, qtyCol, PlainNumber(qty));
        // The grid's own totals row is what a printed sheet ends with: the
        // retail total too, as the totals bar shows it.
        if (retailCol >= 0) g->setTextMatrix(last, retailCol, FormatLineAmount(retailAmount));
        HideTotalsRow(g);
        // The totals bar is written with the grid's own row and column numbers, so it is brought
        // in line with the grid before its cells are set.
        SyncTotalGrid(g, m_total);
        m_total->setTextMatrix(last, 1, QStringLiteral("合计"));
        m_total->setTextMatrix(last, amountCol, FormatLineAmount(amount));
        m_total->setTextMatrix(last, retailCol, FormatLineAmount(retailAmount));
        m_total->setTextMatrix(last, qtyCol, PlainNumber(qty));
    } catch (const Error &e) {
        ui::showError(e);
        // The balance would be worked out from totals that were not finished, so the host is not
        // told of it.
        return;
    }
    emit ChangeSettleBal(EndQkBal());
}

// This and SumAmount read what TotalAmount last wrote; neither adds up the lines itself.
Currency Bill::SumQty() const { return m_flex->ValueMatrixCurrency(m_flex->Rows() - 1, col("FQty")); }
Currency Bill::SumAmount() const { return m_flex->ValueMatrixCurrency(m_flex->Rows() - 1, col("FAmount")); }

// With a kept balance of 1000 and a bill of 300, kind 112 gives 1300 and every other kind 700.
Currency Bill::EndQkBal() const
{
    // A purchase raises what is owed to the supplier; every other kind lowers it.
    return m_tranType == 112 ? m_curQkBal + SumAmount() : m_curQkBal - SumAmount();
}

void Bill::OrgaNization(int OrgaID)
{
    m_orgaId = OrgaID;
    RecacuQkBal();
}

// The balance is fetched here and kept in m_curQkBal, so TotalAmount can report a new end balance
// after each typed cell without asking the database. It has to run again when the partner or the
// edited bill changes.
void Bill::RecacuQkBal()
{
    m_curQkBal = GetCurWLBal(m_modifyInterId, 2, m_orgaId);
    emit ChangeSettleBal(EndQkBal());
}

// Sets one rate for the whole bill, replacing rates and prices typed on single lines. At rate 90 a
// retail price of 200 gives 180, and 5 pieces make 900. The retail price and FRetailAmount do not
// depend on the rate and stay.
void Bill::BillZkRate(const Currency &ZkRate)
{
    ui::FlexGrid *g = m_flex;
    const int itemCol = col("FItemID"), priceCol = col("FPrice");
    for (int r = 1; r <= g->Rows() - 1 && g->ValueMatrix(r, itemCol) != 0; ++r) {
        g->setTextMatrix(r, col("FZkRate"), PlainNumber(ZkRate));
        g->setTextMatrix(r, priceCol,
                         priceText(g->ValueMatrixCurrency(r, col("FRetailPrice_1")) * ZkRate / Currency(100)));
        g->setTextMatrix(r, col("FAmount"),
                         FormatLineAmount(g->ValueMatrixCurrency(r, col("FQty")) * g->ValueMatrixCurrency(r, priceCol)));
    }
    TotalAmount();
    emit Changed();
}

// ---------------------------------------------------------------- loading

void Bill::fillLine(int row, db::Recordset &rs, bool openingStock)
{
    // The grid's column keys serve as field names, so a new column is filled from the field of the
    // same name unless it gets a branch here. Column 0, the line number, is left to the caller.
    ui::FlexGrid *g = m_flex;
    for (int c = 1; c < g->Cols(); ++c) {
        const QString key = g->ColKey(c).toLower();
        QString text;
        if (key == QLatin1String("fretailprice_1")) {
            // The opening stock rows carry the retail price as FRetailPrice, the bill lines as
            // FRetailPrice_1.
            text = amountValue(rs.value(openingStock ? "FRetailPrice" : "FRetailPrice_1"));
        } else if (key == QLatin1String("fprice")) {
            const QVariant price = rs.value(key);
            if (price.isValid() && !price.isNull()) text = keptPriceText(Currency::fromVariant(price));
        } else if (key == QLatin1String("famount") || key == QLatin1String("fretailamount")) {
            text = amountValue(rs.value(key));
        } else if (key == QLatin1String("fhisprice")) {
            if (!openingStock) text = amountValue(rs.value(key));
        } else if (key == QLatin1String("fnumber")) {
            text = rs.value(key).toString();
            // Opening stock shows the number without its dots: 01.02.003 becomes 0102003.
            if (openingStock) text.remove(QLatin1Char('.'));
        } else if (key == QLatin1String("fqty")) {
            const QVariant qty = rs.value(key);
            // A zero in the opening stock is shown as blank, and a blank quantity is no line for
            // BillData; a bill's own zero stays visible.
            if (!openingStock || !Currency::fromVariant(qty).isZero()) text = plainValue(qty);
        } else if (key == QLatin1String("fasksize")) {
            // Just the sized lines are marked here. Whether a product without sizes chooses its
            // colour takes a query, which markColourLines makes once for the whole grid.
            if (rs.value("FSizeID").toInt() > 0) text = QStringLiteral("1");
        } else {
            text = plainValue(rs.value(key));
        }
        g->setTextMatrix(row, c, text);
    }
}

// The query must return the six fields read below. The rows are gathered in a recordset of their
// own, and m_detail is replaced after the last one is read, so an error on the way leaves the
// former detail in place.
void Bill::loadDetail(const QString &sql, const QVariantList &values)
{
    auto detail = NewBillDetailRs();
    RunDataStep([&] {
        db::Connection cn(GetConnString());
        for (auto rs = cn.OpenRecordset(sql, values); !rs->Eof(); rs->MoveNext()) {
            AddDetailRecord(*detail, rs->value("FRowKey").toString(), rs->value("FItemID").toInt(),
                            rs->value("FColor").toString(), rs->value("FColorEntryID").toInt(),
                            rs->value("FSizeID").toInt(), Currency::fromVariant(rs->value("FQty")));
        }
    });
    if (detail->RecordCount() > 0) detail->MoveFirst();
    m_detail = detail;
}

void Bill::finishLoad(int nextLine)
{
    ui::FlexGrid *g = m_flex;
    if (g->Rows() < kGridRows) {
        g->setRows(kGridRows);
        NumberGridRows(g, nextLine);
    } else {
        g->setRows(g->Rows() + 1);
        NumberGridRows(g, g->Rows() - 2);
    }
    // Runs after the rows are added, so that the new ones are coloured too.
    ColorEditableCols(g, m_total, m_editable);
    HideTotalsRow(g);
    g->setTextMatrix(g->Rows() - 1, 1, QStringLiteral("合计"));
    TotalAmount();
    m_removingEmptyLine = true;   // the load moves the cursor home, never removes lines
    g->Select(1, col("FProductNo"));
    m_removingEmptyLine = false;
    g->ShowCell(1, col("FProductNo"));
    g->setTextMatrix(0, col("FProductNo"), QStringLiteral("商品货号"));
}

// Takes the lines from rs and then reads their split from the named table. The order matters: the
// split is found by m_modifyInterId, which the lines themselves may set. With DisDel the split is
// not read and m_detail stays as the host left it. rs is released, so the caller's pointer is null
// afterwards.
void Bill::FillData(db::RecordsetPtr &rs, const QString &TableName, bool DisDel)
{
    const QString table = splitTable(TableName);
    // A connection is tried before the grid is touched: an error thrown here ends the load while
    // the old lines still stand.
    RunDataStep([] { db::Connection cn(GetConnString()); });
    ui::FlexGrid *g = m_flex;
    // Cutting the grid down to its header drops the old lines with their text; the second call
    // then gives fillLine one blank row to write into.
    g->setRows(1);
    g->setRows(2);
    int n = 1;
    if (!rs) throw Error(err::DataLayer, QStringLiteral("没有单据明细！"));
    RunDataStep([&] {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QVariant interId = rs->value("FInterID");
            // The lines name the bill they belong to. When none carries an id, the one set through
            // ModifyInterID remains and is used for the split.
            if (interId.isValid() && !interId.isNull()) m_modifyInterId = interId.toInt();
            fillLine(n, *rs, false);
            // Keeps one blank row ahead of the loop, for the next line or, after the last, for
            // finishLoad.
            g->setRows(g->Rows() + 1);
            g->setTextMatrix(n, 0, QString::number(n));
            ++n;
        }
    });
    rs.reset();
    if (!DisDel) {
        loadDetail(QStringLiteral("select FRowKey, FItemID, FColor, FColorEntryID, FSizeID, FQty from %1 d "
                                  "where FInterID = ? and %2 order by FRowKey, FColorEntryID")
                       .arg(table, keptCells()),
                   {m_modifyInterId});
    }
    // Has to follow the filling of the lines, since it asks about those that fillLine left without
    // a mark in FAskSize.
    markColourLines();
    finishLoad(n);
}

// Loads the opening stock of one warehouse. Lines and split are both found by StockID, so unlike
// FillData it needs no bill id and leaves m_modifyInterId alone.
void Bill::FillData_Init(int StockID)
{
    m_stockId = StockID;
    RunDataStep([] { db::Connection cn(GetConnString()); });
    ui::FlexGrid *g = m_flex;
    g->setRows(1);
    g->setRows(2);
    int n = 1;
    RunDataStep([&] {
        db::Connection cn(GetConnString());
        // Name, style number, unit and season come from the product archive, so the lines show the
        // product as it is now. The join leaves out lines whose product is no longer there, and
        // the empty FMemo gives fillLine a field for that column.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select d.*, i.FUnit, i.FNumber, i.FPurYear, i.FName, i.FProductNo, i.FSizeID, "
                           "'' as FMemo from ICInitData d join t_ICItem i on i.FItemID = d.FItemID "
                           "where d.FStockID = ? order by d.FEntryID"),
            {StockID});
        for (; !rs->Eof(); rs->MoveNext()) {
            fillLine(n, *rs, true);
            g->setRows(g->Rows() + 1);
            g->setTextMatrix(n, 0, QString::number(n));
            ++n;
        }
    });
    loadDetail(QStringLiteral("select FRowKey, FItemID, FColor, FColorEntryID, FSizeID, FQty from ICInitData_Entry d "
                              "where FStockID = ? and %1 order by FRowKey, FColorEntryID")
                   .arg(keptCells()),
               {StockID});
    markColourLines();
    finishLoad(n);
}

void Bill::markColourLines()
{
    // Collects the products of the unmarked lines, asks for all of them in one query and writes 2
    // into FAskSize for those that choose their colour. A load of many lines thus costs one query
    // and not one per line.
    ui::FlexGrid *g = m_flex;
    const int itemCol = col("FItemID"), askCol = col("FAskSize");
    QStringList ids;
    for (int r = 1; r <= g->Rows() - 2; ++r)
        if (hasProduct(r) && !asksSize(r)) ids << QString::number(int(g->ValueMatrix(r, itemCol)));
    if (ids.isEmpty()) return;
    QSet<int> choosing;
    RunDataStep([&] {
        // Emptied inside the step, so that a step run again starts from nothing.
        choosing.clear();
        db::Connection cn(GetConnString());
        // The ids are bound as one array text, such as {12,40,12}; a product standing on two lines
        // does no harm there.
        for (auto rs = cn.OpenRecordset(QStringLiteral("select i.FItemID from t_ICItem i "
                                                       "where i.FItemID = any(?::integer[]) and %1")
                                            .arg(ChoosesColourSql(QStringLiteral("i.FItemID"))),
                                        {QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}')});
             !rs->Eof(); rs->MoveNext())
            choosing.insert(rs->value(0).toInt());
    });
    for (int r = 1; r <= g->Rows() - 2; ++r)
        if (hasProduct(r) && !asksSize(r) && choosing.contains(int(g->ValueMatrix(r, itemCol))))
            g->setTextMatrix(r, askCol, QStringLiteral("2"));
}

// A line passes when its pieces in colours add up to its quantity and none lies in a row without
// colour. For quantity 5, red 3 and blue 2 pass; red 3 alone is refused, and so is red 5 beside a
// colourless 1. It throws at the first line that fails, so BillData returns nothing until all are
// in order.
void Bill::refuseUnchosenColours()
{
    ui::FlexGrid *g = m_flex;
    const int qtyCol = col("FQty");
    for (int r = 1; r <= g->Rows() - 2; ++r) {
        if (!hasProduct(r) || !choosesColour(r)) continue;
        const Currency qty = g->ValueMatrixCurrency(r, qtyCol);
        if (qty.isZero()) continue;
        const QString key = g->TextMatrix(r, col("FRowKey"));
        Currency inColours;
        bool without = false;
        // Without any split rows the sum stays 0, and the line is refused because its quantity is
        // not.
        if (m_detail && m_detail->RecordCount() > 0) {
            auto rows = m_detail->ClonePtr();   // the grid's recordset keeps its position
            for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
                // The recordset holds the split of all lines together, and rows of deleted or
                // replaced ones remain in it with FDel set; neither may count here.
                if (rows->value("FRowKey").toString() != key || rows->value("FDel").toInt() != 0) continue;
                const Currency q = Currency::fromVariant(rows->value("Fqty"));
                if (rows->value("FColor").toString().trimmed().isEmpty())
                    without = without || !q.isZero();
                else
                    inColours += q;
            }
        }
        if (!without && inColours == qty) continue;
        // The cursor is placed before the throw, so that the clerk can press Enter on the right
        // cell once the message is closed.
        g->Select(r, qtyCol);
        g->ShowCell(r, qtyCol);
        throw Error(err::DataLayer,
                    QStringLiteral("第%1行的%2没有选择颜色：货号“%3”有多种颜色，请在%2上按回车，按颜色输入数量！")
                        .arg(r)
                        .arg(g->TextMatrix(0, qtyCol).trimmed(), g->TextMatrix(r, col("FProductNo"))));
    }
}

// Hands the lines over as a new recordset, standing on the first one. The colour check comes first
// and its error goes on to the caller, who must be ready for it. Empty rows between lines are
// skipped, so the result has no gaps.
db::RecordsetPtr Bill::BillData()
{
    refuseUnchosenColours();
    ui::FlexGrid *g = m_flex;
    auto rs = NewBillLineRs();
    auto value = [&](int r, const char *key) { return g->ValueMatrixCurrency(r, col(key)).toVariant(); };
    for (int r = 1; r <= g->Rows() - 2; ++r) {
        const int itemId = int(g->ValueMatrix(r, col("FItemID")));
        if (itemId <= 0) continue;
        // A line left without a quantity is no line: it stores nothing and
        // sets nothing (no purchase price, no count).
        if (g->TextMatrix(r, col("FQty")).trimmed().isEmpty()) continue;
        rs->AddNew();
        rs->setValue("FItemID", itemId);
        rs->setValue("FQty", value(r, "FQty"));
        rs->setValue("FPrice", value(r, "FPrice"));
        rs->setValue("FAmount", value(r, "FAmount"));
        rs->setValue("FMemo", g->TextMatrix(r, col("FMemo")));
        rs->setValue("FRowKey", g->TextMatrix(r, col("FRowKey")));
        // The stored mark is a plain yes or no: 1 for sizes and 2 for colours both become true. On
        // loading, fillLine and markColourLines work the kind out again.
        rs->setValue("FAskSize", g->ValueMatrix(r, col("FAskSize")) != 0);
        rs->setValue("FZkRate", value(r, "FZkRate"));
        rs->setValue("FRetailPrice", value(r, "FRetailPrice_1"));
        rs->setValue("FRetailAmount", value(r, "FRetailAmount"));
        rs->setValue("FHisPrice", value(r, "FHisPrice"));
        rs->Update();
    }
    g->ShowCell(1, col("FProductNo"));
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return rs;
}

// ---------------------------------------------------------------- row commands

void Bill::InsertTableRow()
{
    if (m_disableEdit) {
        ui::MsgBox(readOnlyBillText(), ui::mb::Information);
        return;
    }
    // Keys kept on a cell are taken first, as by any press (the line menu's too).
    if (!takeTypedInput()) return;
    InsertGridRow(m_flex, m_total);
}

void Bill::DeleteTableRow()
{
    if (m_disableEdit) {
        ui::MsgBox(readOnlyBillText(), ui::mb::Information);
        return;
    }
    if (!takeTypedInput()) return;
    try {
        // The key is read from the line, so the split rows must be marked before the row is gone.
        // They stay in m_detail with FDel set and are not removed.
        MarkDetailDeleted(*m_detail, m_flex->TextMatrix(m_flex->Row(), col("FRowKey")));
        DeleteGridRow(m_flex, m_total);
        TotalAmount();
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    emit ChangeSettleBal(EndQkBal());
    m_changed = true;
    emit Changed();
    // The cursor now stands on another line. The remembered text belonged to the deleted one, and
    // AfterCellEdit would take the same 货号 typed again for unchanged.
    m_enteredCellText.clear();
}

void Bill::SaveDataOK()
{
    ui::FlexGrid *g = m_flex;
    const int itemCol = col("FItemID"), qtyCol = col("FQty");
    bool dropped = false;
    m_removingEmptyLine = true;   // the rows go here, not by the cursor's moves
    try {
        // From the bottom up, so that removing a row does not shift those still to be looked at.
        for (int r = g->Rows() - 2; r >= 1; --r) {
            // The same test as in BillData: a product whose quantity is blank was not handed over
            // and goes, while a typed 0 was handed over and stays.
            if (int(g->ValueMatrix(r, itemCol)) <= 0 || !g->TextMatrix(r, qtyCol).trimmed().isEmpty()) continue;
            MarkDetailDeleted(*m_detail, g->TextMatrix(r, col("FRowKey")));
            // DeleteGridRow is given no row number and works on the cursor's row, so the cursor is
            // set first.
            g->setRow(r);
            DeleteGridRow(g, m_total);
            dropped = true;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Reached after an error too, since the catch above does not leave; otherwise the cursor's
    // moves would go on being treated as part of this removal.
    m_removingEmptyLine = false;
    if (dropped) {
        g->Select(1, col("FProductNo"));
        TotalAmount();
        // The rows have moved under the cursor, so the text of the cell it stands on now is
        // remembered as if it had just been entered.
        m_enteredCellText = g->TextMatrix(g->Row(), g->Col());
    }
    m_changed = false;
}

void Bill::ClearTableData()
{
    dropTypedKeys();   // a cleared grid keeps nothing typed on its old lines
    ui::FlexGrid *g = m_flex;
    // Blanks the cells but keeps the rows and their numbers in column 0. The last row is blanked
    // as well, which is why its 合计 is written again below.
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 1; c < g->Cols(); ++c) g->setTextMatrix(r, c, QString());
    g->setTextMatrix(g->Rows() - 1, 1, QStringLiteral("合计"));
    // Held while the cursor goes home, so that leaving a line just blanked does not remove its
    // row.
    m_removingEmptyLine = true;
    g->Select(1, col("FProductNo"));
    m_removingEmptyLine = false;
    g->ShowCell(1, col("FProductNo"));
    m_enteredCellText.clear();
    // A new recordset takes the place of the old one; a caller that kept what GetBillDetail
    // returned must ask for it again.
    m_detail = NewBillDetailRs();
    TotalAmount();
}

void Bill::FindProductNo()
{
    frmFind dialog(this);
    dialog.exec();
    if (dialog.OK()) MarkProductNo(m_flex, dialog.ProductNo());
}

void Bill::ReadBarCode()
{
    ui::FlexGrid *g = m_flex;
    try {
        frmInputBarcode dialog(this);
        // The scanning window works on the bill's own split recordset, and the lines it returns in
        // rsItem carry the row keys that belong to those rows.
        dialog.init(m_detail, false);
        dialog.exec();
        if (!dialog.OK()) return;
        const int itemCol = col("FItemID"), productCol = col("FProductNo");
        int r = 1;
        while (r <= g->Rows() - 2 && g->ValueMatrix(r, itemCol) != 0) ++r;
        db::RecordsetPtr items = dialog.rsItem();
        for (items->MoveFirst(); !items->Eof(); items->MoveNext()) {
            // Grown before the last line is used, so that a scan cannot be written over the totals
            // row: with 52 rows this happens when r reaches 50.
            if (r >= g->Rows() - 2) GrowBillGrid(g, 50);
            g->setTextMatrix(r, productCol, QLatin1Char('@') + QString::number(items->value("FItemID").toInt()));
            m_enteredCellText.clear();
            // Must come before the quantity, the amounts and the key, since it empties the line
            // and gives it a key of its own.
            fillProduct(r, items->value("FItemID").toInt());
            const Currency qty = Currency::fromVariant(items->value("FQty"));
            g->setTextMatrix(r, col("FQty"), PlainNumber(qty));
            g->setTextMatrix(r, col("FAmount"), FormatLineAmount(qty * g->ValueMatrixCurrency(r, col("FPrice"))));
            g->setTextMatrix(r, col("FRetailAmount"),
                             FormatLineAmount(qty * g->ValueMatrixCurrency(r, col("FRetailPrice_1"))));
            // Replaces the key fillProduct has just made by the scanning window's; with the former
            // the line would not find its split rows in m_detail.
            g->setTextMatrix(r, col("FRowKey"), items->value("FRowKey").toString());
            ++r;
        }
        // The totals that fillProduct worked out for each line came before its quantity was
        // written, so they are taken once more at the end.
        TotalAmount();
        NumberGridRows(g);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void Bill::ShowColorSizeDialog()
{
    ui::FlexGrid *g = m_flex;
    const int row = g->Row();
    std::unique_ptr<frmItemDetail_SelColor> dialog;
    // Both windows are used through the same type, so the steps below hold for either;
    // m_allowEditColor decides which one opens.
    if (m_allowEditColor)
        dialog = std::make_unique<frmItemDetail>(this);
    else
        dialog = std::make_unique<frmItemDetail_SelColor>(this);
    // The row key and m_detail go in together: the key tells the dialog which rows of the shared
    // recordset are this line's. A read-only bill still opens it, with m_disableEdit passed along.
    dialog->init(m_tranType, m_modifyInterId, g->TextMatrix(row, col("FName")), int(g->ValueMatrix(row, col("FItemID"))),
                 g->TextMatrix(row, col("FRowKey")), m_disableEdit, m_stockName, m_detail);
    if (m_freezeId > 0) dialog->showFrozenStock(m_freezeId);
    dialog->exec();
    // Cancelled: quantity and amounts stay, and the bill does not count as changed.
    if (!dialog->IsOk()) return;
    const Currency qty = dialog->Qty();
    // The line takes the dialog's total: with 3 and 2 pieces it shows 5, and at price 40 the
    // amount is 200. This does not pass through AfterCellEdit, so both amounts, the change mark
    // and the totals are seen to here.
    g->setTextMatrix(row, col("FQty"), PlainNumber(qty));
    g->setTextMatrix(row, col("FAmount"), FormatLineAmount(qty * g->ValueMatrixCurrency(row, col("FPrice"))));
    g->setTextMatrix(row, col("FRetailAmount"), FormatLineAmount(qty * g->ValueMatrixCurrency(row, col("FRetailPrice_1"))));
    m_changed = true;
    emit Changed();
    TotalAmount();
}

}  // namespace zq::billgrid
