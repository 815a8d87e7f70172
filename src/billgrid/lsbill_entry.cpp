// Sale line entry: finding the product behind a typed or scanned code,
// pricing the new line, and recomputing a line after an edit.

#include "billgrid/barcode.h"
#include "billgrid/lsbill.h"
#include "billgrid/module.h"
#include "billgrid/salepricing.h"
#include "com/registry.h"
#include "common/exactnumber.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "db/command.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QRandomGenerator>
#include <algorithm>

namespace zq::billgrid {

namespace {

// Keeps a database Null apart from a price of 0, so that PriceNewSaleLine can tell a product
// without a special price from one whose special price is zero.
std::optional<Currency> optionalMoney(const QVariant &v)
{
    if (v.isNull()) return std::nullopt;
    return Currency::fromVariant(v);
}

}  // namespace

// Sends a changed cell to the method that works out its consequences. It also runs from code:
// enterProduct and SearchProduct write "@id" into the cell and call it to enter that product.
// Errors end here, so a failure in such an inner call is shown at once and the outer caller
// carries on after it.
void LsBill::AfterCellEdit(int row, int c)
{
    const QString key = m_flex->ColKey(c);
    auto is = [&](const char *k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    try {
        if (is("FProductNo")) {
            enterProduct(row, c);
            return;
        }
        if (is("FQty") || is("FPrice") || is("FZkRate") || is("FPreSend")) {
            // recalcLine compares with lower-case literals, so the key must be lowered here; a key
            // in mixed case would fall through to its FPreSend branch.
            recalcLine(row, key.toLower());
        } else if (is("FSize")) {
            // A size alters no amount, so the change is announced without a new total.
            resolveSizeId(row);
            emit Changed();
            return;
        } else if (is("FSaler")) {
            enterSaler(row, c);
            return;
        }
        emit Changed();
        raiseTotal();
    } catch (const Error &e) {
        // The cashier's words alone: the error number means nothing at the counter.
        ui::showError(e);
    }
}

// Decides what typed text means before the cell takes it: a figure, an employee, or a product code
// scanned into the wrong cell. The cancel argument is unused; a refusal sets m_editTaken and
// closes the edit with FinishEditing(true). The order of the tests matters, since the same digits
// could pass more than one of them.
void LsBill::onValidateEdit(int row, int c, bool &)
{
    const QString key = m_flex->ColKey(c);
    auto is = [&](const char *k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    const bool numberCell = is("FQty") || is("FPrice") || is("FZkRate");
    const bool codeCell = is("FColor") || is("FSize");
    const bool salerCell = is("FSaler");
    if (!numberCell && !codeCell && !salerCell) return;
    const QString text = m_flex->EditText().trimmed();
    if (text.isEmpty()) return;
    // Read as every typed number is: letters, an exponent or more decimals
    // than an amount keeps are no number (never 12, 1000 or 60.1235).
    const std::optional<Currency> value = numberCell ? readTypedNumber(text) : std::nullopt;
    const QString caption = m_flex->TextMatrix(0, c).trimmed();
    // Text such as 60.12345 still reads as a figure and only has too many decimals, so it is
    // refused here and never looked up as a product code.
    if (numberCell && !value && Currency::parse(text) && Currency::decimalsOf(text) > 4) {
        m_editTaken = true;
        m_flex->FinishEditing(true);
        ui::MsgBox(QStringLiteral("第%1行的").arg(row) + typedNumberRefusal(caption, text), ui::mb::Exclamation);
        return;
    }
    // No garment sells at 100 000, nor 100 000 pieces of it: a figure that
    // large is a barcode scanned into the cell, or a slip (the range of
    // common/exactnumber.h). A sale's rate keeps to 0..100.
    const common::Figure figure = is("FQty") ? common::Figure::Quantity : common::Figure::Price;
    // Both ends of the rate count as valid: 0 and 100 pass, 100.5 does not. The figure chosen
    // above is then used only for quantity and price.
    const bool inRange = value
                         && (is("FZkRate") ? *value >= Currency() && *value <= Currency(100)
                                           : common::inFigureRange(*value, figure));
    // Pieces are whole: half a coat is refused, never a scan.
    if (is("FQty") && inRange && !common::isWholeQuantity(*value)) {
        m_editTaken = true;
        m_flex->FinishEditing(true);
        ui::MsgBox(QStringLiteral("第%1行的").arg(row) + common::wholeQuantityRefusal(caption, text), ui::mb::Exclamation);
        return;
    }
    // A figure in range is taken without a look-up, so 25 typed as a quantity stays 25 even when
    // some product has the code 25.
    if (numberCell && inRange) return;
    try {
        // Employees are tried before products, so an employee number that is also a product code
        // stays an employee. When the employees cannot be read, the text goes on to the product
        // look-up, which reports its own failure.
        if (salerCell && isSalerText(text)) return;
    } catch (const Error &) {
    }
    // A scan lands in whatever cell of a line is current: it is a new line,
    // never a rate, price, colour or assistant.
    bool scanned = false;
    try {
        scanned = isProductCode(text);
    } catch (const Error &e) {
        // The look-up failed (a server gone, or back with this connection
        // lost): said, so a scan never goes without a word and no text is
        // taken for a figure it was not meant as.
        m_editTaken = true;
        m_flex->FinishEditing(true);
        ui::showError(e);
        return;
    }
    if (scanned) {
        m_editTaken = true;
        m_flex->FinishEditing(true);   // the cell keeps what it had
        scanIntoNewLine(text);
        return;
    }
    // Text that names no product may stay in these cells. AfterCellEdit deals with it next: an
    // unknown size gets the size ID 0, and an unknown employee is cleared.
    if (codeCell || salerCell) return;
    // Refused: the cell goes back to what it held, so no typed text stays
    // behind to be refused again at every key.
    m_editTaken = true;
    m_flex->FinishEditing(true);
    if (!value)
        ui::MsgBox(QStringLiteral("第%1行的").arg(row) + typedNumberRefusal(caption, text), ui::mb::Exclamation);
    else if (is("FZkRate"))
        ui::MsgBox(QStringLiteral("第%1行的%2“%3”必须在0到100之间！").arg(row).arg(caption, text), ui::mb::Exclamation);
    else
        ui::MsgBox(QStringLiteral("第%1行的").arg(row) + common::figureRangeRefusal(caption, text, figure),
                   ui::mb::Exclamation);
}

// Asks the same look-up as enterProduct but changes neither the grid nor the remembered scan
// colour and size. One match or several both count as a code. When the split rule fails, the whole
// text is looked up uncut.
bool LsBill::isProductCode(const QString &text)
{
    std::optional<SplitPieces> pieces;
    try {
        if (m_splitRules) pieces = SplitSaleCode(text, *m_splitRules);
    } catch (const Error &) {
    }
    db::RecordsetPtr found;
    retryOnLock([&] {
        found = ReadSaleScan(text, pieces ? pieces->productNo : text, pieces && pieces->color ? *pieces->color : QString(),
                             pieces && pieces->size ? *pieces->size : QString(), m_stockName);
    });
    return !found->Eof() && found->value("FScanCount").toInt() > 0;
}

// A line counts as taken when it has an item ID or any text in its product cell, so a code still
// being worked on is not overwritten. Row 0 holds the captions, hence the start at 1.
int LsBill::entryLine()
{
    ui::FlexGrid *g = m_flex;
    const int itemCol = col("FItemID"), productCol = col("FProductNo");
    int r = 1;
    while (r < g->Rows() && (g->ValueMatrix(r, itemCol) != 0 || !g->TextMatrix(r, productCol).isEmpty())) ++r;
    if (r >= g->Rows()) {
        appendLine();
        r = g->Rows() - 1;
    }
    return r;
}

// The row is settled before the cursor moves and is passed on as a number, because entering the
// product may itself move the cursor to another line.
void LsBill::scanIntoNewLine(const QString &code)
{
    ui::FlexGrid *g = m_flex;
    const int r = entryLine(), productCol = col("FProductNo");
    g->setTextMatrix(r, productCol, code);
    g->ShowCell(r, productCol);
    g->Select(r, productCol);
    enterProduct(r, productCol);
}

// Column 0 shows the line number, which equals the row index: with 3 rows (captions and two lines)
// the new row is 3 and shows "3".
void LsBill::appendLine()
{
    m_flex->setRows(m_flex->Rows() + 1);
    m_flex->setTextMatrix(m_flex->Rows() - 1, 0, QString::number(m_flex->Rows() - 1));
}

// Keeps an empty line below the one just filled. Calling it twice for the same row adds one line
// only, as the row is no longer the last after the first call.
void LsBill::appendIfLast(int row)
{
    if (row == m_flex->Rows() - 1) appendLine();
}

// Works from the grid's cursor, not from the line being entered, and stops at the last row: with 5
// rows, row 3 leads to 4 and row 4 stays at 4.
void LsBill::selectNextProductCell()
{
    const int next = std::min(m_flex->Row() + 1, m_flex->Rows() - 1);
    m_flex->ShowCell(next, col("FProductNo"));
    m_flex->Select(next, col("FProductNo"));
}

// Turns the text of a product cell into a line. Text starting with "@" is an item ID and goes
// straight to enterItemId. Other text is looked up once; a single match is written back as "@id"
// and sent through AfterCellEdit, after which colour and size are filled in. They must come last,
// since they need the item ID and the colour list that enterItemId writes.
void LsBill::enterProduct(int row, int c)
{
    ui::FlexGrid *g = m_flex;
    const QString text = g->TextMatrix(row, c);
    if (text.isEmpty()) return;
    if (text.startsWith(QLatin1Char('@'))) {
        enterItemId(row, c);
        return;
    }
    // A code carries its own colour and size; an earlier scan's must not
    // reach this line. Nested runs share the values.
    struct Depth {
        // The destructor lowers the count on each way out, exceptions included; a count left too
        // high would stop the next scan from clearing the old colour and size.
        int &d;
        explicit Depth(int &x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(m_entryDepth);
    if (m_entryDepth == 1) {
        m_scanColor.clear();
        m_scanSize.clear();
    }

    // The split rule cuts the code in memory; the rest is one statement.
    // A faulty rule matters only when the barcode table does not know the code.
    std::optional<SplitPieces> pieces;
    std::optional<Error> splitFault;
    try {
        if (m_splitRules) pieces = SplitSaleCode(text, *m_splitRules);
    } catch (const Error &e) {
        splitFault = e;
    }
    const QString code = pieces ? pieces->productNo : text;
    const QString colorCode = pieces && pieces->color ? *pieces->color : m_scanColor;
    const QString sizeCode = pieces && pieces->size ? *pieces->size : m_scanSize;
    db::RecordsetPtr found;
    retryOnLock([&] { found = ReadSaleScan(text, code, colorCode, sizeCode, m_stockName); });
    // An empty result gives 0 for kind, count and item, which leads to the "does not exist"
    // message below.
    const int kind = found->Eof() ? 0 : found->value("FScanKind").toInt();
    const int count = found->Eof() ? 0 : found->value("FScanCount").toInt();
    const int itemId = found->Eof() ? 0 : found->value("FScanItemID").toInt();
    // Drops the remembered product data when this method ends, by return or by exception, so a
    // later entry of the same product reads its prices afresh.
    struct Scanned {
        std::optional<ScannedDetail> &d;
        ~Scanned() { d.reset(); }
    } scanned{m_scannedDetail};
    // Kept only for a single match; otherwise enterItemId reads the product for itself.
    if (count == 1) m_scannedDetail = ScannedDetail{itemId, found};

    auto fillColourAndSize = [&](const QString &color, const QString &size) {
        // The item is read back from the line, not taken from the scan: if the scanned product was
        // not live, the search may have put another one there, and the remembered size list would
        // then be the wrong one.
        const int lineItem = int(g->ValueMatrix(row, col("FItemID")));
        QString sizes;
        if (m_scannedDetail && m_scannedDetail->itemId == lineItem && !m_scannedDetail->rs->value("FItemID").isNull()) {
            // The list in this row has one extra character in front, cut here as in enterItemId;
            // the result of GetSizeCollection is used as it comes.
            sizes = m_scannedDetail->rs->value("FSizeCollection").toString().mid(1);
        } else {
            retryOnLock([&] { sizes = GetSizeCollection(lineItem); });
        }
        g->setTextMatrix(row, col("FSizeCollection"), sizes);
        // A product without sizes and of one colour is sold from that
        // colour's cell whatever the code names (zq_ItemCell): shown so.
        const QStringList colours = g->TextMatrix(row, col("FColorCollection")).split(QLatin1Char('@'), Qt::SkipEmptyParts);
        const bool oneCell = g->ValueMatrix(row, col("FSizeGroupID")) == 0 && colours.size() == 1;
        g->setTextMatrix(row, col("FColor"), oneCell ? colours.first() : color);
        g->setTextMatrix(row, col("FSize"), size);
        // Must follow the writes of FSize and FSizeCollection, as the size ID is worked out from
        // both.
        resolveSizeId(row);
    };

    if (kind == 1) {
        g->setTextMatrix(row, c, QStringLiteral("@%1").arg(itemId));
        m_scanSize = found->value("FScanSize").toString();
        m_scanColor = found->value("FScanColor").toString();
        AfterCellEdit(row, c);
        fillColourAndSize(m_scanColor, m_scanSize);
        if (m_autoNewRow) {
            appendIfLast(row);
            // The cursor row is used because enterItemId has already moved the cursor on to the
            // next line; selecting `row` would take the cashier back to the line just finished.
            g->ShowCell(g->Row(), col("FProductNo"));
            g->Select(g->Row(), col("FProductNo"));
        } else {
            // Without automatic new lines the cursor stays on this one: at the colour when no size
            // ID was found, otherwise at the rate.
            g->Select(row, col(g->ValueMatrix(row, col("FSizeID")) == 0 ? "FColor" : "FZkRate"));
        }
        return;
    }

    if (splitFault) throw *splitFault;
    if (pieces) {
        // A piece the rule did not cut out leaves the remembered value as it is.
        if (pieces->color) m_scanColor = *pieces->color;
        if (pieces->size) m_scanSize = *pieces->size;
        g->setTextMatrix(row, c, pieces->productNo);
    }
    // A code no product has is said so, and leaves no line behind.
    if (count == 0) {
        g->setTextMatrix(row, c, QString());
        ui::MsgBox(QStringLiteral("条码“%1”不存在！").arg(text), ui::mb::Exclamation);
        return;
    }
    if (count != 1) {
        // Several products match, so the cashier picks one. The search gets the product part of
        // the code, without the colour and size pieces.
        SearchProduct(row, c, code);
        return;
    }
    g->setTextMatrix(row, c, QStringLiteral("@%1").arg(itemId));
    AfterCellEdit(row, c);
    fillColourAndSize(found->value("FScanColor").toString(), found->value("FScanSize").toString());
    if (!m_autoNewRow) return;
    appendIfLast(row);
    g->ShowCell(g->Row(), col("FProductNo"));
    g->Select(g->Row(), col("FProductNo"));
}

// Fills a line from text such as "@123". The data comes from the scan when it found this very
// product, otherwise from the database. Name, quantity 1, prices and lists are written first, then
// the listeners are told, and the cursor moves last.
void LsBill::enterItemId(int row, int c)
{
    ui::FlexGrid *g = m_flex;
    const QString text = g->TextMatrix(row, c);
    const int itemId = int(vb::Round(vb::Val(text.mid(1))));
    db::RecordsetPtr rs;
    bool live = false;
    // The text must match exactly as well as the number: "@12x" also reads as 12 but is not what a
    // scan writes, so it is read from the database.
    if (m_scannedDetail && m_scannedDetail->itemId == itemId && text == QStringLiteral("@%1").arg(itemId)) {
        rs = m_scannedDetail->rs;
        live = !rs->value("FItemID").isNull();
    } else {
        retryOnLock([&] {
            db::Connection cn(GetConnString());
            rs = cn.OpenRecordset(QStringLiteral("select * from sp_GetPosItemDetail(?, ?)"),
                                  {m_stockName, QString::number(itemId)});
            // The connection closes when the lambda ends, while the recordset is still read down
            // to the end of this method.
            rs->Detach();
        });
        live = !rs->Eof();
    }
    // The search starts this method again for the product picked, so this run must stop here and
    // write nothing over that line.
    if (!live) {
        SearchProduct(row, c, text);
        return;
    }
    auto put = [&](const char *key, const QString &value) { g->setTextMatrix(row, col(key), value); };
    auto field = [&](const char *name) { return rs->value(QLatin1String(name)); };
    put("FProductNo", field("FProductNo").toString());
    put("FName", field("FName").toString());
    put("FQty", QStringLiteral("1"));
    put("FItemID", QString::number(itemId));
    // A factor of 0 is entered as 1.
    const Currency jf = Currency::fromVariant(field("FJfFactor"));
    put("FJfFactor", jf.isZero() ? QStringLiteral("1") : PlainNumber(jf));

    SaleItemPrices item;
    item.retail1 = Currency::fromVariant(field("FRetailPrice_1"));
    item.retail2 = Currency::fromVariant(field("FRetailPrice_2"));
    item.salePrice4 = optionalMoney(field("FSalePrice_4"));
    item.promotionPrice = optionalMoney(field("FPrice_Sdyh"));
    item.promotionRate = optionalMoney(field("FZkRate_sdyh"));
    item.vipPrice = optionalMoney(field("FVipPrice"));
    item.disZk = field("FDisZk").toBool();
    SalePriceSettings settings{m_priceType, m_vipPriceFormula, m_priceDecimalBit, !m_vipNo.isEmpty(),
                               m_birthdayOffer, m_vipZkRate};
    const SaleLinePrice price = PriceNewSaleLine(item, settings);
    put("FRetailPrice", price.retailPrice);
    put("FSalePrice", price.salePrice);
    // From here on `row` may no longer be the last line, but its index stays valid because lines
    // are added at the end.
    appendIfLast(row);
    if (price.sdyh) put("FSdyh", QStringLiteral("1"));
    put("FSizeGroupID", field("FSizeID").toString());
    const Currency cost = Currency::fromVariant(field("FUnitCost"));
    // A product without a unit cost is entered at its FPurPrice.
    put("FUnitCost", PlainNumber(cost.isZero() ? Currency::fromVariant(field("FPurPrice")) : cost));
    // The colour is set in both cases, so a line re-entered with a product at the normal price
    // loses the promotion colour.
    g->setCellForeColor(row, 0, row, g->Cols() - 1, price.promotion ? 0x0000FF : 0x000000);
    if (price.promotion) put("FName", g->TextMatrix(row, col("FName")) + QStringLiteral("(促销价)"));
    put("FPrice", price.price);
    put("FZkRate", price.zkRate);
    put("FAmount", price.amount);
    for (const char *list : {"FSizeCollection", "FColorCollection"}) {
        const QString value = field(list).toString();
        if (!value.isEmpty()) put(list, value.mid(1));
    }

    emit Changed();
    raiseTotal();
    emit AfterRowColChange(0, 0, g->Row(), g->Col());
    emit ShowPriceToLed(g->ValueMatrixCurrency(row, col("FPrice")));
    // The key is written to the line before the signal goes out, so a listener can find the line
    // by it.
    if (field("FExistsPreSend").toBool()) {
        const QString key = QString::number(QRandomGenerator::global()->generateDouble(), 'g', 15);
        put("FKey", key);
        emit ReadPreSendItem(itemId, key);
    }
    if (m_autoNewRow) {
        appendIfLast(row);
        selectNextProductCell();
    }
    // Announced a second time because the listeners have run and the cursor may have moved since
    // the first.
    emit Changed();
    raiseTotal();
}

// Brings price, rate and amount back into step after one of them, the quantity or the FPreSend
// tick was edited. Price is set before amount, because the amount is computed from the price cell,
// already rounded. With a retail price of 200, rate 85 and quantity 2, the price becomes 170 and
// the amount 340.
void LsBill::recalcLine(int row, const QString &key)
{
    ui::FlexGrid *g = m_flex;
    auto money = [&](const char *k) { return g->ValueMatrixCurrency(row, col(k)); };
    auto setPrice = [&](const Currency &value) {
        g->setTextMatrix(row, col("FPrice"), RoundedPrice(value, m_priceDecimalBit));
    };
    auto setAmount = [&] { g->setTextMatrix(row, col("FAmount"), FormatAmount(money("FQty") * money("FPrice"))); };
    const Currency hundred(100);
    if (key == QLatin1String("fqty")) {
        setAmount();
    } else if (key == QLatin1String("fprice")) {
        // A typed price is rounded first and the rate then follows from it. Without a retail price
        // there is nothing to measure against, and the rate stays.
        setPrice(money("FPrice"));
        if (!money("FRetailPrice").isZero())
            g->setTextMatrix(row, col("FZkRate"), WholeRate(money("FPrice"), money("FRetailPrice")));
        setAmount();
    } else if (key == QLatin1String("fzkrate")) {
        setPrice(money("FRetailPrice") * money("FZkRate") / hundred);
        setAmount();
    } else if (g->ValueMatrix(row, col("FPreSend")) != 0) {
        // A ticked line carries no price or amount; clearing the tick rebuilds both from retail
        // price and rate in the branch below.
        g->setTextMatrix(row, col("FPrice"), QString());
        g->setTextMatrix(row, col("FAmount"), QString());
    } else {
        setPrice(money("FRetailPrice") * money("FZkRate") / hundred);
        setAmount();
    }
}

// Finds the ID of the size shown on the line. With the list "12?XL@13?L", the size "xl" gives 12,
// as case is ignored. The ID is set to 0 first, so a size not in the list cannot keep the ID of an
// earlier one.
void LsBill::resolveSizeId(int row)
{
    ui::FlexGrid *g = m_flex;
    g->setTextMatrix(row, col("FSizeID"), QStringLiteral("0"));
    const QString size = g->TextMatrix(row, col("FSize"));
    const QStringList entries = g->TextMatrix(row, col("FSizeCollection")).split(QLatin1Char('@'));
    for (const QString &entry : entries) {
        const int mark = entry.indexOf(QLatin1Char('?'));
        if (mark < 0) continue;
        if (entry.mid(mark + 1).compare(size, Qt::CaseInsensitive) == 0) {
            g->setTextMatrix(row, col("FSizeID"), entry.left(mark));
            return;
        }
    }
}

// Accepts an employee's exact name or number and writes name and ID together, so the two always
// agree. With "=" in front, as in "=12", the employee goes to every line that holds a product; the
// empty entry line is passed over.
void LsBill::enterSaler(int row, int c)
{
    ui::FlexGrid *g = m_flex;
    QString text = g->TextMatrix(row, c);
    auto setSaler = [&](int r, const QString &name, const QString &id) {
        g->setTextMatrix(r, col("FSaler"), name);
        g->setTextMatrix(r, col("FSalerID"), id);
    };
    if (text.isEmpty()) {
        g->setTextMatrix(row, col("FSalerID"), QString());
        return;
    }
    loadSalers();
    if (m_salerList->empty()) {
        // Asked once: the list is not read again.
        if (!m_noSalersTold) ui::MsgBox(QStringLiteral("请先在职员档案中建立导购员资料!"), ui::mb::Exclamation);
        m_noSalersTold = true;
        setSaler(row, QString(), QString());
        return;
    }
    const bool allLines = text.startsWith(QLatin1Char('='));
    if (allLines) {
        text = text.mid(1);
        g->setTextMatrix(row, c, text);
    }
    auto equals = [&](const QVariant &v) { return !v.isNull() && v.toString() == text; };
    // The list is in number order, so when two employees fit the text the one with the lower
    // FNumber is taken.
    const auto found = std::find_if(m_salerList->begin(), m_salerList->end(),
                                    [&](const Saler &s) { return equals(s.name) || equals(s.number); });
    // An unknown name clears both name and ID, and on this line only, even after "=".
    if (found == m_salerList->end()) {
        setSaler(row, QString(), QString());
    } else if (allLines) {
        for (int r = 1; r < g->Rows(); ++r)
            if (hasProduct(r)) setSaler(r, found->name.toString(), QString::number(found->id));
    } else {
        setSaler(row, found->name.toString(), QString::number(found->id));
    }
    emit Changed();
}

// The list is stored only after a complete read, so a failure leaves it unset and the next call
// tries again. An empty table counts as read.
void LsBill::loadSalers()
{
    if (m_salerList) return;
    std::vector<Saler> list;
    retryOnLock([&] {
        // A repeated run starts from an empty list, so employees read before a lock are not listed
        // twice.
        list.clear();
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(QStringLiteral("select FItemID,FNumber,FName from t_Emp order by FNumber"));
        for (; !rs->Eof(); rs->MoveNext()) list.push_back({rs->value(0).toInt(), rs->value(1), rs->value(2)});
    });
    m_salerList = std::move(list);
}

bool LsBill::isSalerText(const QString &typed)
{
    loadSalers();
    // Drops the "=" just as enterSaler does, so both methods judge the same text.
    const QString text = typed.startsWith(QLatin1Char('=')) ? typed.mid(1) : typed;
    auto equals = [&](const QVariant &v) { return !v.isNull() && v.toString() == text; };
    return std::any_of(m_salerList->begin(), m_salerList->end(),
                       [&](const Saler &s) { return equals(s.name) || equals(s.number); });
}

// Opens the search component and reads the choice from its OK and newItemID properties. A failure
// is shown and leaves the cell as it was.
void LsBill::SearchProduct(int row, int c, const QString &text)
{
    int itemId = 0;
    try {
        auto search = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
        QVariantList args{GetConnString(), text};
        com::call(search.get(), QStringLiteral("SearchItem"), args);
        // On a line that already holds a product the text is left alone; only a line without one
        // is emptied.
        if (!search->property("OK").toBool()) {
            // Nothing picked: the typed text is no line.
            if (!hasProduct(row)) m_flex->setTextMatrix(row, c, QString());
            return;
        }
        itemId = search->property("newItemID").toInt();
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    // The pick is written as "@id", so it takes the same way through enterItemId as a scanned
    // product.
    m_flex->setTextMatrix(row, c, QStringLiteral("@%1").arg(itemId));
    AfterCellEdit(row, c);
}

}  // namespace zq::billgrid
