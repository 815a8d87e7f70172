/*
 * Turns the bytes of a collector file into recordsets for the count grid, in three stages. The
 * text is cut into barcode and quantity lines, the lines are summed by barcode and each barcode is
 * resolved to a product, colour and size, and the resolved codes are grouped by product into count
 * lines with detail rows. Each stage takes the previous result as its argument, and those that
 * query the database open their own connection. A bad file line throws and ends the import,
 * whereas an unknown barcode is kept with item id 0 and reported through status().
 */
#include "stocktake/collector.h"

#include "billgrid/barcode.h"
#include "billgrid/billrecordsets.h"
#include "billgrid/module.h"
#include "common/exactnumber.h"
#include "core/error.h"
#include "core/textcodec.h"
#include "db/connection.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace zq::stocktake {

namespace {

// Takes off spaces and tabs only, not the other white space QString::trimmed() would remove. A
// field of nothing but blanks ends with from equal to to and gives an empty string.
QString dropBlanks(const QString &field)
{
    int from = 0, to = int(field.size());
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(field.at(from))) ++from;
    while (to > from && blank(field.at(to - 1))) --to;
    return field.mid(from, to - from);
}

[[noreturn]] void refuseLine(qint64 lineNo, const QString &line, const QString &why)
{
    // The line and the reason go in through one arg() call, so a %3 standing in the file's own
    // text is not taken for a placeholder.
    throw Error(err::DataLayer, QStringLiteral("导入文件第%1行格式不正确：%2（%3）").arg(lineNo).arg(line, why));
}

// Expects barCode and qty to be set and fills the rest. The split rule is tried first and the
// barcode table second; whichever finds the product, its descriptive fields come from the last
// query.
void decode(db::Connection &cn, ImportedCode &code, db::Recordset &splitRules)
{
    if (const auto pieces = billgrid::SplitCode(code.barCode, splitRules, billgrid::DecodeOrder::Scanning)) {
        code.itemId = billgrid::FindStyleProduct(cn, pieces->productNo);
        if (code.itemId > 0) {
            if (pieces->color) {
                const QString name = billgrid::ColorOfCode(cn, *pieces->color, code.itemId);
                // A colour code without a known name is kept as the colour itself, so the pieces
                // still count under separate colours.
                code.color = name.isEmpty() ? *pieces->color : name;
            }
            if (pieces->size) {
                code.size = billgrid::SizeOfSplitCode(cn, *pieces->size, code.itemId);
                if (!code.size.isEmpty()) {
                    // The size name is turned into an id within the product's own size group, the
                    // lowest id winning among equal names. When nothing matches, sizeId stays 0
                    // and status() reports a sized product as failed.
                    auto rs = cn.OpenRecordset(QStringLiteral("select s.FItemID from t_Size s join t_ICItem i "
                                                              "on i.FSizeID = s.FParentID where i.FItemID = ? "
                                                              "and s.FName = ? order by s.FItemID limit 1"),
                                               {code.itemId, code.size});
                    if (!rs->Eof()) code.sizeId = rs->value(0).toInt();
                }
            }
        }
    }
    // Reached with an id only when the rule found a product; one whose size is unknown keeps that
    // product and does not fall back to the table. Colour and size are still empty here, because
    // the rule's pieces are stored only after a product is found.
    if (code.itemId <= 0) {
        code.itemId = 0;
        if (const auto row = billgrid::FindBarCodeRow(cn, code.barCode, billgrid::DecodeOrder::Scanning)) {
            code.itemId = row->itemId;
            code.color = row->color;
            code.sizeId = row->sizeId;
            code.size = row->size;
        }
    }
    if (code.itemId <= 0) return;
    auto rs = cn.OpenRecordset(QStringLiteral("select FNumber, FName, FProductNo, coalesce(FSizeID, 0) as FSizeID, "
                                              "FRetailPrice_1 from t_ICItem where FItemID = ?"),
                               {code.itemId});
    // An id with no row in t_ICItem is put back to 0, so the code counts as unresolved and
    // BuildCountLineSets passes over it.
    if (rs->Eof()) {
        code.itemId = 0;
        return;
    }
    code.number = rs->value("FNumber").toString();
    code.name = rs->value("FName").toString();
    code.productNo = rs->value("FProductNo").toString();
    code.sizeGroupId = rs->value("FSizeID").toInt();
    code.retailPrice = Currency::fromVariant(rs->value("FRetailPrice_1"));
}

}  // namespace

// Both positions must be at least 1, which ReadCollectorFile checks before it opens the file; they
// are used as position - 1 without another test.
std::vector<CollectorLine> ParseCollectorText(const QByteArray &bytes, int barCodePosition, int qtyPosition)
{
    const std::optional<QString> decoded = text::fromUtf8ElseGbk(bytes);
    if (!decoded) throw Error(err::DataLayer, QStringLiteral("导入文件既不是UTF-8也不是GB18030编码的文本！"));
    const QString &text = *decoded;
    std::vector<CollectorLine> out;
    qint64 lineNo = 0;
    bool first = true;
    qsizetype at = 0;
    const qsizetype n = text.size();
    while (at < n) {
        qsizetype end = at;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n')) ++end;
        const QString line = text.mid(at, end - at);
        at = end + 1;   // past its CR or LF
        // CR LF counts as one line end. In "A,1" CR LF "B,2" the first end is 3, so at becomes 4
        // and then 5, the start of "B,2". Without this step every such line would be followed by
        // an empty one and the line numbers in refusals would run too high.
        if (end + 1 < n && text.at(end) == QLatin1Char('\r') && text.at(end + 1) == QLatin1Char('\n')) ++at;
        ++lineNo;
        if (!line.contains(QLatin1Char(','))) continue;
        const QStringList fields = line.split(QLatin1Char(','));
        // The flag is used up by the first line that holds a comma, heading or not. Lines without
        // one before it leave it set, so a title line above the column names does no harm.
        const bool heading = std::exchange(first, false);
        // With positions 1 and 3, the line "A,5" has two fields and is refused as having fewer
        // than 3 columns. The test also keeps the at() calls below inside the list.
        if (barCodePosition > fields.size() || qtyPosition > fields.size())
            refuseLine(lineNo, line, QStringLiteral("少于%1列").arg(qMax(barCodePosition, qtyPosition)));
        CollectorLine l;
        l.barCode = dropBlanks(fields.at(barCodePosition - 1));
        const QString qty = dropBlanks(fields.at(qtyPosition - 1));
        // The first line may name the columns ("条码,数量"): a quantity
        // without a digit is a heading there, anywhere else a bad count.
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        // An empty quantity is not taken for a heading; it goes on to the checks below even on the
        // first line.
        if (heading && !qty.isEmpty() && !qty.contains(digit)) continue;
        if (l.barCode.isEmpty()) refuseLine(lineNo, line, QStringLiteral("条码为空"));
        // Refused as the count's cell refuses it typed: pieces, whole, in range.
        const auto value = common::parseExactNumber(qty);
        if (!value) refuseLine(lineNo, line, QStringLiteral("数量“%1”不是数字").arg(qty));
        QString why = common::figureRefusal(QStringLiteral("数量"), qty, common::Figure::Quantity);
        // A closing full-width exclamation mark is cut off, because refuseLine puts the reason
        // inside brackets.
        if (why.endsWith(QChar(0xFF01))) why.chop(1);
        if (!why.isEmpty()) refuseLine(lineNo, line, why);
        l.qty = *value;
        out.push_back(l);
    }
    return out;
}

std::vector<CollectorLine> ReadCollectorFile(const QString &path, int barCodePosition, int qtyPosition)
{
    if (barCodePosition < 1 || qtyPosition < 1) throw Error(err::DataLayer, QStringLiteral("条码位置或数量位置不正确！"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(err::DataLayer, QStringLiteral("不能打开文件“%1”：%2").arg(path, file.errorString()));
    return ParseCollectorText(file.readAll(), barCodePosition, qtyPosition);
}

QString ImportedCode::status() const
{
    if (itemId <= 0) return QStringLiteral("失败");
    // A sized product needs a known size, while one without a size group succeeds with sizeId 0.
    // The colour plays no part in the result.
    if (sizeGroupId > 0 && sizeId <= 0) return QStringLiteral("失败");
    return QStringLiteral("成功");
}

db::RecordsetPtr ReadImportSplitRules(const QString &connString)
{
    // This connection ends with the function, while the returned recordset goes on being used by
    // the import window.
    db::Connection cn(connString);
    return cn.OpenRecordset(QStringLiteral("select * from t_icitem_barcode_split order by FOrder"));
}

std::vector<ImportedCode> ResolveCollectorLines(const QString &connString, const std::vector<CollectorLine> &lines,
                                                db::Recordset &splitRules)
{
    // The map both merges and sorts: lines A 2, B 1 and A 3 give A 5 and B 1. A barcode whose
    // positive and negative counts cancel out stays in the result with quantity 0.
    QMap<QString, Currency> sums;
    for (const CollectorLine &l : lines) sums[l.barCode] += l.qty;
    std::vector<ImportedCode> out;
    out.reserve(size_t(sums.size()));
    // The decoder runs on this import's connection: the bill grids' own
    // account set is left alone.
    db::Connection cn(connString);
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        ImportedCode code;
        code.barCode = it.key();
        code.qty = it.value();
        decode(cn, code, splitRules);
        out.push_back(code);
    }
    return out;
}

CountLines BuildCountLineSets(const QString &connString, const std::vector<ImportedCode> &codes)
{
    struct Cell {
        QString color;
        int sizeId = 0;
        Currency qty;
    };
    struct Item {
        Currency qty;
        std::vector<Cell> cells;
    };
    // Different barcodes can lead to the same product, so quantities are merged again by item id.
    // Red in size id 5 with 2 pieces and red in size id 6 with 3 give one item of 5 with two
    // cells.
    QMap<int, Item> items;
    for (const ImportedCode &c : codes) {
        if (c.itemId <= 0) continue;
        Item &item = items[c.itemId];
        item.qty += c.qty;
        // A cell is one colour and size id together; a second barcode for the same pair adds to
        // it, which keeps the detail rows unique.
        auto cell = std::find_if(item.cells.begin(), item.cells.end(),
                                 [&](const Cell &x) { return x.color == c.color && x.sizeId == c.sizeId; });
        if (cell == item.cells.end()) item.cells.push_back(Cell{c.color, c.sizeId, c.qty});
        else cell->qty += c.qty;
    }

    using db::DataType;
    auto lines = std::make_shared<db::Recordset>();
    const std::pair<const char *, DataType> fields[] = {
        {"FItemID", DataType::Integer},       {"FQty", DataType::Currency},         {"FRowKey", DataType::VarChar},
        {"FPreSend", DataType::Currency},     {"FMemo", DataType::VarChar},         {"FSizeID", DataType::Integer},
        {"FUnitCost", DataType::Currency},    {"FProductNo", DataType::VarChar},    {"FNumber", DataType::VarChar},
        {"FName", DataType::VarChar},         {"FUnit", DataType::VarChar},         {"FPurYear", DataType::VarChar},
        {"FInterID", DataType::Integer},      {"FRemainInterID", DataType::Integer}, {"FRemainEntryID", DataType::Integer},
        {"FRetailPrice_1", DataType::Currency}, {"FRetailAmount", DataType::Currency}, {"FHisPrice", DataType::Currency},
        {"FPrice", DataType::Currency},       {"FAmount", DataType::Currency},      {"FZkRate", DataType::Currency},
    };
    for (const auto &[name, type] : fields)
        lines->Fields().Append(QLatin1String(name), type, type == DataType::VarChar ? 255 : 0);
    lines->Open();
    auto details = billgrid::NewBillDetailRs();
    // Stops before the query, whose "in ()" list would be empty; the caller still gets two sets
    // with their fields in place.
    if (items.isEmpty()) return {lines, details};

    // One placeholder and one id are added per product in the same loop, so their numbers agree.
    QStringList marks;
    QVariantList ids;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        marks << QStringLiteral("?");
        ids << it.key();
    }
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FItemID, coalesce(FSizeID, 0) as FSizeID, FProductNo, FNumber, FName, FUnit, "
                       "FPurYear || FQuarter as FPurYear, coalesce(FPurPrice, 0) as FPurPrice, "
                       "coalesce(FRetailPrice_1, 0) as FRetailPrice_1, "
                       "zq_PdUnitCost(zq_CostStyle(), FPurPrice, FPjCost) as FCost, %2 as FChooses "
                       "from t_ICItem where FItemID in (%1) order by FNumber, FItemID")
            .arg(marks.join(QLatin1Char(',')), billgrid::ChoosesColourSql(QStringLiteral("t_ICItem.FItemID"))),
        ids);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int itemId = rs->value("FItemID").toInt();
        // The query returns only ids taken from this map, so the lookup finds an existing entry
        // and does not insert one.
        const Item &item = items[itemId];
        const int sizeGroup = rs->value("FSizeID").toInt();
        // The same key goes into the count line and its detail rows; it is what ties them
        // together.
        const QString rowKey = billgrid::GetNewRowKey(itemId);
        const Currency retail = Currency::fromVariant(rs->value("FRetailPrice_1"));
        // This cost gives FPrice, FAmount and FZkRate, while FUnitCost takes the purchase price
        // whatever the cost style.
        const Currency price = Currency::fromVariant(rs->value("FCost"));
        lines->AddNew();
        lines->setValue("FItemID", itemId);
        lines->setValue("FQty", item.qty.toVariant());
        lines->setValue("FRowKey", rowKey);
        lines->setValue("FPreSend", Currency().toVariant());
        lines->setValue("FMemo", QString());
        lines->setValue("FSizeID", sizeGroup);
        lines->setValue("FUnitCost", Currency::fromVariant(rs->value("FPurPrice")).toVariant());
        for (const char *f : {"FProductNo", "FNumber", "FName", "FUnit", "FPurYear"}) lines->setValue(f, rs->value(f));
        for (const char *f : {"FInterID", "FRemainInterID", "FRemainEntryID"}) lines->setValue(f, 0);
        lines->setValue("FRetailPrice_1", retail.toVariant());
        lines->setValue("FRetailAmount", (item.qty * retail).toVariant());
        lines->setValue("FHisPrice", Currency().toVariant());
        lines->setValue("FPrice", price.toVariant());
        lines->setValue("FAmount", (item.qty * price).toVariant());
        // Price as a percentage of retail, the ratio rounded to four places first: 60 against 80
        // gives 75, and 2 against 3 gives 0.6667 and so 66.67. A zero retail price gives 100 and
        // avoids the division.
        lines->setValue("FZkRate",
                        (retail.isZero() ? Currency(100) : (price / retail).roundHalfAwayFromZero(4) * Currency(100))
                            .toVariant());
        lines->Update();
        // A product without sizes is counted by colour only when it has
        // several (its other cell is its one colour, or none).
        if (sizeGroup <= 0 && !rs->value("FChooses").toBool()) continue;
        // One colour entry per colour of the line, numbered from 1: the
        // colour grid shows a colour as one row only when its sizes share
        // the entry (a typed colour included).
        QMap<QString, int> colorEntry;
        for (const Cell &cell : item.cells) {
            // The size is read before the insert, so cells red, blue, red get the entries 1, 2 and
            // 1.
            if (!colorEntry.contains(cell.color)) colorEntry.insert(cell.color, int(colorEntry.size()) + 1);
            billgrid::AddDetailRecord(*details, rowKey, itemId, cell.color, colorEntry.value(cell.color), cell.sizeId,
                                      cell.qty);
        }
    }
    // Both sets are handed over standing on their first row; an empty one has no row to move to.
    if (lines->RecordCount() > 0) lines->MoveFirst();
    if (details->RecordCount() > 0) details->MoveFirst();
    return {lines, details};
}

}  // namespace zq::stocktake
