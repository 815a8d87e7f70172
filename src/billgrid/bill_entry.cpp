// Row entry of the Bill control: looking a typed style number up, filling
// the line from its product, recomputing a line as its cells are typed, the
// Enter walk, and the roads to the product catalogue.

#include "billgrid/bill.h"

#include "billgrid/module.h"
#include "com/registry.h"
#include "common/puryear.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

namespace zq::billgrid {

namespace {

Currency cellValue(const ui::FlexGrid *g, int row, int col) { return g->ValueMatrixCurrency(row, col); }

// The product id an "@" text names: the leading number after it, whole.
int idOfAtText(const QString &text) { return int(vb::Round(vb::Val(text.mid(1)))); }

}  // namespace

// The typed column leads and the rest of the line follows; for a column other than quantity, price
// or rate nothing is recomputed. At retail 200 and quantity 3, typing price 150 gives rate 75 and
// amount 450. FRetailAmount moves with the quantity alone, since neither price nor rate changes
// the retail price.
void Bill::recalcLine(int row, int c)
{
    ui::FlexGrid *g = m_flex;
    const int qtyCol = col("FQty"), priceCol = col("FPrice"), rateCol = col("FZkRate"), amountCol = col("FAmount");
    const Currency qty = cellValue(g, row, qtyCol);
    const Currency retail = cellValue(g, row, col("FRetailPrice_1"));
    if (c == qtyCol) {
        g->setTextMatrix(row, col("FRetailAmount"), FormatLineAmount(qty * retail));
        g->setTextMatrix(row, amountCol, FormatLineAmount(qty * cellValue(g, row, priceCol)));
    } else if (c == priceCol) {
        g->setTextMatrix(row, priceCol, keptPriceText(cellValue(g, row, priceCol)));
        // Read back after keptPriceText has written the cell, so that rate and amount follow the
        // price the clerk sees and the line will store.
        const Currency price = cellValue(g, row, priceCol);
        // Without a retail price there is nothing to divide by, so the rate keeps what it showed
        // before.
        if (!retail.isZero())
            g->setTextMatrix(row, rateCol, PlainNumber((price / retail * Currency(100)).roundHalfEven(2)));
        g->setTextMatrix(row, amountCol, FormatLineAmount(price * qty));
    } else if (c == rateCol) {
        // The rate is a percentage of the retail price: 80 at rate 85 gives 68, and 3 pieces then
        // make 204. The amount below is taken from the price cell after priceText has rounded it,
        // so price times quantity agrees on the printed line.
        g->setTextMatrix(row, priceCol, priceText(retail * cellValue(g, row, rateCol) / Currency(100)));
        g->setTextMatrix(row, amountCol, FormatLineAmount(qty * cellValue(g, row, priceCol)));
    }
}

// Two roads. Any column but 货号 recomputes its line and the totals and tells the host. A 货号 text
// must first become exactly one product: by id when it starts with "@", else by style number or
// barcode, then as a scan, then through the search or a new product card. Those dialogs write "@"
// and the id into the cell and call this method again, so the line is filled in one place,
// fillProduct.
void Bill::AfterCellEdit(int row, int c)
{
    ui::FlexGrid *g = m_flex;
    const int productCol = col("FProductNo");
    try {
        if (c != productCol) {
            recalcLine(row, c);
            TotalAmount();
            m_changed = true;
            emit Changed();
            return;
        }
        const QString text = g->TextMatrix(row, productCol);
        // Walking over a filled line without changing its 货号 must stop here: going on would reach
        // fillProduct, which wipes the quantity and gives the line a new key.
        if (text == m_enteredCellText) return;

        // Counting the matches of the typed text; a style number is found
        // whatever the case it is typed in, as the archive keeps it unique.
        const bool byId = text.startsWith(QLatin1Char('@'));
        int count = 0, itemId = 0;
        RunDataStep([&] {
            db::Connection cn(GetConnString());
            if (byId) {
                itemId = idOfAtText(text);
                auto rs = cn.OpenRecordset(QStringLiteral("select count(*) from t_icitem where FItemID = ?"), {itemId});
                count = rs->value(0).toInt();
            } else {
                // Codes of older data that differ by case alone: the one
                // typed exactly is meant.
                auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, count(*) filter (where FProductNo = ?) over () "
                                                          "as FExact, FProductNo = ? as FIsExact from t_icitem where "
                                                          "(lower(FProductNo) = lower(?) or FBarCode_Ikpo = ?) and coalesce(FDel, 0) = 0 "
                                                          "order by 3 desc"),
                                           {text, text, text, text});
                count = rs->RecordCount();
                // FExact is the same on each returned row, and the ordering puts the exact match
                // first. With AB1 and ab1 both stored, typing ab1 returns two rows with FExact 1,
                // so the first row is taken as the one match.
                if (count > 1 && rs->value(1).toInt() == 1) count = 1;
                // With several matches itemId stays 0, and the clerk chooses in the search below.
                if (count == 1) itemId = rs->value(0).toInt();
            }
        });
        if (count > 1) {
            SearchProductForLine();
            return;
        }
        // An "@" text is an id and not a code, so it is not tried as a barcode.
        if (count == 0 && !byId) {
            // A barcode scanned into the cell is its product's line, in the
            // colour and size it names, as the scanning window reads it.
            const ScannedCell scan = productOfScan(text);
            if (scan.itemId > 0) {
                takeScanOnLine(row, scan);
                return;
            }
        }
        if (count == 0) {
            // Kind 114 and bills that may not add products skip the question and go straight to
            // the search. The second button is the default, so a stray Enter answers no and no
            // product card opens.
            if (m_tranType != 114 && m_canAddProduct
                && ui::MsgBox(QStringLiteral("货号“") + text + QStringLiteral("”不存在，是否立即增加？"),
                              ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
                       == ui::mb::Yes) {
                AddProductForLine();
            } else {
                SearchProductForLine();
            }
            return;
        }
        fillProduct(row, itemId);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Rebuilds the line from its product and leaves the quantity blank. A caller that already knows
// the quantity, such as ReadBarCode, has to write it, and the amounts, after this call. The split
// rows in m_detail are not touched here; AddItemToBill marks the old ones deleted beforehand.
void Bill::fillProduct(int row, int itemId)
{
    ui::FlexGrid *g = m_flex;
    db::RecordsetPtr item;
    RunDataStep([&] {
        db::Connection cn(GetConnString());
        // FAsk tells how the quantity is entered: 1 for a sized product, 2 for one without sizes
        // that chooses its colour, 0 for neither. The size test comes first, so a sized product
        // gets 1 whatever its colours.
        item = cn.OpenRecordset(QStringLiteral("select FItemID, FProductNo, FName, FNumber, FPurYear, FQuarter, "
                                               "FRetailPrice_1, FPurPrice, FPjCost, FUnit, "
                                               "case when coalesce(FSizeID, 0) > 0 then 1 when %1 then 2 else 0 end "
                                               "as FAsk from t_icitem where FItemID = ? and coalesce(FDel, 0) = 0")
                                    .arg(ChoosesColourSql(QStringLiteral("t_icitem.FItemID"))),
                                {itemId});
    });
    const int productCol = col("FProductNo");
    // Emptied from 货号 onwards before anything is written, so that no cell of the former product is
    // left where the new one has no value.
    for (int c = productCol; c < g->Cols(); ++c) g->setTextMatrix(row, c, QString());
    // A product that is missing or marked deleted leaves the line blank and without FItemID, which
    // the other methods read as an empty line.
    if (item->Eof()) return;
    auto text = [&](const char *field) { return item->value(QLatin1String(field)).toString(); };
    auto value = [&](const char *field) { return Currency::fromVariant(item->value(QLatin1String(field))); };

    g->setTextMatrix(row, productCol, text("FProductNo"));
    g->setTextMatrix(row, col("FName"), text("FName"));
    g->setTextMatrix(row, col("FNumber"), text("FNumber"));
    g->setTextMatrix(row, col("FPurYear"), common::purchaseYearText(text("FPurYear"), text("FQuarter")));
    const Currency retail = value("FRetailPrice_1");
    g->setTextMatrix(row, col("FRetailPrice_1"), FormatAmount(retail));
    // Stands when the line takes the retail price, or when that price is 0 and no rate can be
    // worked out; otherwise the block below replaces it.
    g->setTextMatrix(row, col("FZkRate"), QStringLiteral("100"));
    // A product without a purchase price leaves the cell blank, so that it is not taken for a
    // price of 0.
    if (!item->Fields("FPurPrice").isNull()) g->setTextMatrix(row, col("FHisPrice"), PlainNumber(value("FPurPrice")));

    // The price of the new line.
    if (const auto price = NewLinePrice(m_tranType, m_costStyle, value("FPurPrice"), value("FPjCost"))) {
        g->setTextMatrix(row, col("FPrice"), keptPriceText(*price));
        // The rate is worked out from the price as the cell holds it: 60 on a retail price of 80
        // gives 75.
        const Currency written = g->ValueMatrixCurrency(row, col("FPrice"));
        if (!retail.isZero())
            g->setTextMatrix(row, col("FZkRate"), PlainNumber((written / retail * Currency(100)).roundHalfEven(2)));
    } else {
        g->setTextMatrix(row, col("FPrice"), FormatAmount(retail));
    }
    // The quantity is still blank, so the amount starts at zero; it follows once recalcLine or the
    // colour by size dialog has a quantity.
    g->setTextMatrix(row, col("FAmount"), FormatAmount(Currency()));
    g->setTextMatrix(row, col("FUnit"), text("FUnit"));
    g->setTextMatrix(row, col("FItemID"), text("FItemID"));
    // For 0 the cell stays blank, and the quantity is typed straight into the grid.
    if (const int ask = item->value("FAsk").toInt()) g->setTextMatrix(row, col("FAskSize"), QString::number(ask));
    // The key ties the line to its split rows in m_detail. Being new, it keeps rows split for the
    // product that stood here before from counting for this one.
    g->setTextMatrix(row, col("FRowKey"), GetNewRowKey(itemId, g));
    TotalAmount();
}

// Works on the cursor's line, so the cursor must still stand where the code was typed. A pick
// comes back as "@" and its id, for example @125, and AfterCellEdit then looks it up by id, where
// a code shared by several products no longer matters.
void Bill::SearchProductForLine()
{
    const int row = m_flex->Row(), productCol = col("FProductNo");
    try {
        auto picker = com::createObject(QStringLiteral("XqdItemGy.SearchItem"));
        QVariantList args{GetConnString(), 4, QVariant(), m_flex->TextMatrix(row, productCol), GetUserID(), false, true};
        com::call(picker.get(), QStringLiteral("DoSearch"), args);
        const int picked = picker->property("ItemID").toInt();
        if (picker->property("Isok").toBool() && picked > 0) {
            m_flex->setTextMatrix(row, productCol, QLatin1Char('@') + QString::number(picked));
            AfterCellEdit(row, productCol);
        } else {
            // Nothing picked: the text that named no single product is taken out of the cell, and
            // the line's other cells stay as they were.
            m_flex->setTextMatrix(row, productCol, QString());
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void Bill::AddProductForLine()
{
    const int row = m_flex->Row(), productCol = col("FProductNo");
    try {
        auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
        com::call(spitem.get(), QStringLiteral("AddItem"),
                  {GetConnString(), GetUserID(), m_flex->TextMatrix(row, productCol)});
        // A saved card comes back through the same "@" text as a search pick, so the new product's
        // line is filled exactly like any other.
        if (spitem->property("OK").toBool()) {
            m_flex->setTextMatrix(row, productCol,
                                  QLatin1Char('@') + QString::number(spitem->property("newItemID").toInt()));
            AfterCellEdit(row, productCol);
        } else {
            // No card saved: the typed code goes to the search, never away unseen.
            SearchProductForLine();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// One step of the Enter walk: the open edit is closed, a sized line with no quantity gets its
// split dialog, then the cursor goes to the next editable cell on the right or, at the line's end,
// to the first one of the line below.
void Bill::MoveToNextCell()
{
    ui::FlexGrid *g = m_flex;
    try {
        if (g->isEditing()) {
            // The typed text is taken first; a scan or a refusal walks nowhere.
            m_editTaken = false;
            g->FinishEditing();
            // Validation during FinishEditing may raise the flag. It is copied and lowered at
            // once, so that one refused edit does not also stop the next Enter.
            const bool taken = m_editTaken;
            m_editTaken = false;
            if (taken) return;
        }
        const int row = g->Row(), qtyCol = col("FQty"), memoCol = col("FMemo");
        // The dialog opens from the quantity cell while it is zero; on a line already split Enter
        // simply walks on. The walk continues after the dialog even when it was cancelled.
        if (hasProduct(row) && asksSize(row) && g->ValueMatrixCurrency(row, qtyCol).isZero() && g->Col() == qtyCol
            && !m_disableEdit) {
            ShowColorSizeDialog();
            bringHostForward();
        }
        for (int c = g->Col() + 1; c < g->Cols(); ++c) {
            // m_editable is indexed by grid column, so it must have an entry for each column of
            // the grid. Columns too narrow to type in and the memo are passed over.
            if (c < g->FixedCols() || c == memoCol || g->ColWidth(c) <= 100 || !m_editable[size_t(c)]
                || g->ColHidden(c))
                continue;
            g->Select(row, c);
            g->ShowCell(row, c);
            return;
        }
        // The line is complete: the last line before the totals row grows the grid.
        if (hasProduct(row) && row == g->Rows() - 2) InsertGridRow(g, m_total);
        int target = -1;
        for (int c = g->FixedCols(); c < g->Cols() && target < 0; ++c)
            if (m_editable[size_t(c)] && !g->ColHidden(c)) target = c;
        if (row == g->Rows() - 2 || target < 0) return;
        g->Select(row + 1, target);
        g->ShowCell(row + 1, target);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void Bill::AddItemToBill(int ItemID)
{
    const int row = m_flex->Row(), productCol = col("FProductNo");
    try {
        // Must come before the product changes: fillProduct gives the line a new key, and the old
        // split rows could then no longer be found. An error here returns before the lookup, so
        // the line is not refilled.
        MarkDetailDeleted(*m_detail, m_flex->TextMatrix(row, col("FRowKey")));
        m_flex->setTextMatrix(row, productCol, QLatin1Char('@') + QString::number(ItemID));
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    AfterCellEdit(row, productCol);
}

// Refreshes the cursor's line after its product card was edited. Quantity, row key and split rows
// stay, but the price goes back to the card's retail price at rate 100, so a discount entered on
// the line is replaced.
void Bill::ModifyProduct()
{
    ui::FlexGrid *g = m_flex;
    const int row = g->Row();
    if (!hasProduct(row)) {
        ui::MsgBox(QStringLiteral("请选择要修改的行！"), ui::mb::Exclamation);
        return;
    }
    try {
        CheckRight(QStringLiteral("B42"), true);
        const int itemId = int(g->ValueMatrix(row, col("FItemID")));
        auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
        com::call(spitem.get(), QStringLiteral("ModifyItem"), {GetConnString(), GetUserID(), itemId});
        // A card closed without saving leaves the line, and the price typed on it, as they are.
        if (!spitem->property("OK").toBool()) return;
        db::RecordsetPtr item;
        RunDataStep([&] {
            db::Connection cn(GetConnString());
            item = cn.OpenRecordset(QStringLiteral("select FProductNo, FName, FPurYear, FQuarter, FRetailPrice_1, FUnit "
                                                   "from t_icitem where FItemID = ?"),
                                    {itemId});
        });
        if (item->Eof()) return;
        const Currency retail = Currency::fromVariant(item->value("FRetailPrice_1"));
        const Currency qty = g->ValueMatrixCurrency(row, col("FQty"));
        g->setTextMatrix(row, col("FProductNo"), item->value("FProductNo").toString());
        g->setTextMatrix(row, col("FName"), item->value("FName").toString());
        g->setTextMatrix(row, col("FPurYear"),
                         common::purchaseYearText(item->value("FPurYear").toString(), item->value("FQuarter").toString()));
        g->setTextMatrix(row, col("FRetailPrice_1"), FormatAmount(retail));
        g->setTextMatrix(row, col("FUnit"), item->value("FUnit").toString());
        g->setTextMatrix(row, col("FZkRate"), QStringLiteral("100"));
        g->setTextMatrix(row, col("FPrice"), priceText(retail));
        // The amount uses the price read back from the cell, as in recalcLine, because priceText
        // may have rounded it.
        g->setTextMatrix(row, col("FAmount"), FormatLineAmount(qty * g->ValueMatrixCurrency(row, col("FPrice"))));
        g->setTextMatrix(row, col("FRetailAmount"), FormatLineAmount(qty * retail));
        TotalAmount();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::billgrid
