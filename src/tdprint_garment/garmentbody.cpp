/*
 * Turns the print rows of a bill into a table of text cells with column widths and exact figures
 * per row. The columns are laid out first, since the number of size columns moves all that follow
 * them; then one pass over the rows adds each line into the row of its colour. A style's sums
 * become cells only when its run closes, at the next style number or after the last row. Cells and
 * sums are tied by row index, so a row put among the body rows needs an entry in both.
 */
#include "tdprint_garment/garmentbody.h"

#include "common/money.h"

#include "db/recordset.h"
#include "settings/settings.h"
#include "vb/vb.h"

#include <QHash>
#include <QMap>

#include <cmath>

namespace zq::tdprint::garment {

namespace {

const QString AmountFormat = QStringLiteral("#,0.00");
constexpr double DefaultWidth = 1000;

QString money(Currency c, const QString &format) { return vb::Format(QVariant::fromValue(c), format); }

// A width the template may leave out (0 or Null: the column does not print).
double optionalWidth(const std::optional<double> &w) { return w ? std::nearbyint(*w) : 0; }
// A column that always prints.
double fixedWidth(const std::optional<double> &w) { return w && *w > 0 ? *w : DefaultWidth; }

}  // namespace

bool isGarmentOrderKind(int tranType) { return tranType == 11 || tranType == 111 || tranType == 21 || tranType == 211; }

// Only a stored "1" turns the titles on; with nothing stored the default "0" leaves them off.
bool storedSettlementTitles()
{
    return settings::GetSetting(QStringLiteral("ZqSyJxc_Ikpo"), QStringLiteral("DefaultValue"),
                                QStringLiteral("frmTDFmtSelect.Check3"), QStringLiteral("0")) == QLatin1String("1");
}

BodyTable buildGarmentBody(db::Recordset &rows, const QList<BillSize> &sizes, const TemplateRow &t,
                           const GarmentBodyOptions &options)
{
    BodyTable b;
    // Caption rows: one per size group, in group order.
    QMap<int, int> headerOfGroup;
    QVector<QStringList> sizeNames;
    // A group gets its caption row where it first appears in the list: S and M of group 1, then 38
    // of group 2, give row 0 with S, M and row 1 with 38.
    for (const BillSize &s : sizes) {
        if (!headerOfGroup.contains(s.group)) {
            headerOfGroup.insert(s.group, int(sizeNames.size()));
            sizeNames.append(QStringList());
        }
        sizeNames[headerOfGroup.value(s.group)].append(s.name);
    }
    // A bill without sizes still needs one caption row to carry the titles.
    if (sizeNames.isEmpty()) sizeNames.append(QStringList());
    // The widest group decides, with minCols as the lower bound: minCols 5 with groups of 3 and 4
    // sizes gives 5 columns, with groups of 3 and 7 it gives 7. An unset or negative minCols
    // counts as 0.
    qsizetype sizeCols = std::max(0, t.minCols.value_or(0));
    for (const QStringList &names : sizeNames) sizeCols = std::max(sizeCols, names.size());

    const bool s = options.settlementTitles;
    const struct {
        const char *key, *title, *settlement, mark;
    } before[] = {{"FProductNo", "货号", "货号", '<'},
                  {"FProductName", "品名", "品名", '<'},
                  {"FUnit", "单位", "单位", '^'},
                  {"FColor", "颜色", "颜色", '^'}},
      after[] = {{"FSumQty", "数量", "数量", '^'},         {"FRetailPrice", "零售价", "标价", '>'},
                 {"FRetailAmount", "零售金额", "标价金额", '>'}, {"FZkRate", "折率", "折率", '>'},
                 {"FPrice", "单价", "结算价", '>'},         {"FAmount", "金额", "结算额", '>'},
                 {"FMemo", "备注", "备注", '>'}};
    QStringList titles;
    for (const auto &c : before) {
        b.keys << QString::fromLatin1(c.key);
        b.marks += QLatin1Char(c.mark);
        titles << QString::fromUtf8(s ? c.settlement : c.title);
    }
    // Size columns have no key, as their meaning changes with the caption row; they are reached by
    // position only.
    for (qsizetype i = 0; i < sizeCols; ++i) {
        b.keys << QString();
        b.marks += QLatin1Char('^');
    }
    for (const auto &c : after) {
        b.keys << QString::fromLatin1(c.key);
        b.marks += QLatin1Char(c.mark);
    }
    // firstSize is the number of entries in before. With 6 size columns the quantity stands at 10,
    // the retail price at 11 and the memo at 16.
    const int firstSize = 4, cQty = b.col(QStringLiteral("FSumQty"));
    for (const QStringList &names : sizeNames) {
        QStringList row = titles;
        // Shorter groups are padded with empty cells, so that the columns after the sizes line up
        // in every caption row.
        for (qsizetype i = 0; i < sizeCols; ++i) row << (i < names.size() ? names[i] : QString());
        for (const auto &c : after) row << QString::fromUtf8(s ? c.settlement : c.title);
        b.cells.append(row);
    }
    b.fixedRows = int(b.cells.size());

    // These offsets repeat the order of the entries in before and after; moving an entry there
    // means changing them here.
    const int cName = 1, cUnit = 2, cColor = 3, cRetailPrice = cQty + 1, cRetailAmount = cQty + 2,
              cZkRate = cQty + 3, cPrice = cQty + 4, cAmount = cQty + 5, cMemo = cQty + 6;

    b.widths = QVector<double>(b.cols(), 0);
    b.widths[0] = fixedWidth(t.productNoWidth);
    // Optional widths are rounded, so 0.4 becomes 0 and hides the column, while fixedWidth would
    // keep 0.4 and replace only an unset, zero or negative width.
    b.widths[cName] = optionalWidth(t.productNameWidth);
    b.widths[cUnit] = optionalWidth(t.unitWidth);
    b.widths[cColor] = optionalWidth(t.colorWidth);
    for (int c = firstSize; c < cQty; ++c) b.widths[c] = fixedWidth(t.sizeWidth);
    b.widths[cQty] = fixedWidth(t.sumQtyWidth);
    b.widths[cRetailPrice] = optionalWidth(t.retailPriceWidth);
    b.widths[cRetailAmount] = optionalWidth(t.retailAmountWidth);
    b.widths[cZkRate] = optionalWidth(t.zkRateWidth);
    b.widths[cPrice] = optionalWidth(t.priceWidth);
    b.widths[cAmount] = optionalWidth(t.amountWidth);
    b.widths[cMemo] = optionalWidth(t.remarkWidth);

    // Sums of a row, exact, from every line it holds.
    struct Sums {
        Currency qty, amount, retail;
        QVector<Currency> sizes;
    };
    // Indexed by table row less fixedRows; subtotal rows take a place here too.
    QVector<Sums> sums;   // per body row
    QList<int> totalRows;
    Sums grand;
    QList<int> runRows;                // the rows of the current style number
    QHash<QString, int> rowOfColour;   // within that run
    std::optional<QString> lastStyle;
    // The caption row last found for a new body row, used for lines whose group has none of its
    // own.
    int header = 0;

    // Writes the sums of the current style's rows into their cells, adds the subtotal and empties
    // the run. With no run open, as before the first row, it does nothing.
    auto closeRun = [&] {
        for (int r : runRows) {
            const Sums &x = sums[r - b.fixedRows];
            // A sum of zero leaves its cell blank, as when lines of 5 and -5 cancel out.
            if (!x.qty.isZero()) b.cells[r][cQty] = x.qty.toString();
            if (!x.amount.isZero()) b.cells[r][cAmount] = money(x.amount, AmountFormat);
            if (!x.retail.isZero()) b.cells[r][cRetailAmount] = money(x.retail, AmountFormat);
            for (int c = firstSize; c < cQty; ++c) {
                const Currency q = x.sizes[c - firstSize];
                if (!q.isZero()) b.cells[r][c] = q.toString();
            }
        }
        // A style of one row gets no subtotal, which would only repeat that row.
        if (options.totalProductNo && runRows.size() > 1) {
            Sums total;
            total.sizes = QVector<Currency>(cQty - firstSize);
            for (int r : runRows) {
                const Sums &x = sums[r - b.fixedRows];
                total.qty += x.qty;
                total.amount += x.amount;
                total.retail += x.retail;
                for (int i = 0; i < total.sizes.size(); ++i) total.sizes[i] += x.sizes[i];
            }
            QStringList row(b.cols());
            // The style's own subtotal, named by its style number.
            row[0] = b.cells[runRows.first()][0] + QStringLiteral("(小计)");
            for (int c = firstSize; c < cQty; ++c)
                if (!total.sizes[c - firstSize].isZero()) row[c] = total.sizes[c - firstSize].toString();
            // Unlike the size cells, quantity and amounts are written here even when they are
            // zero.
            row[cQty] = total.qty.toString();
            row[cAmount] = money(total.amount, AmountFormat);
            row[cRetailAmount] = money(total.retail, AmountFormat);
            b.cells.append(row);
            // Keeps the indexes in step. With one caption row, a style's two colours are rows 1
            // and 2 and its subtotal row 3; the next style's row 4 then finds its sums at index 3.
            sums.append(Sums{});
            totalRows << b.rows() - 1;
        }
        runRows.clear();
        rowOfColour.clear();
    };

    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QString style = rows["FProductNo"].toString();
        // Compares with the previous row only, so a style number that came back later would open a
        // second run. The optional lets a first row with an empty style number start one too.
        if (!lastStyle || *lastStyle != style) {
            closeRun();
            lastStyle = style;
        }
        // Colours are matched without surrounding blanks, but the cell shows the text of the first
        // line as stored.
        const QString colour = rows["FColor"].toString().trimmed();
        const int group = rows["FSizeID"].isNull() ? 0 : rows["FSizeID"].toInt();
        int r = rowOfColour.value(colour, -1);
        if (r < 0) {
            QStringList row(b.cols());
            row[0] = style;
            row[cName] = rows["FProductName"].toString();
            // The unit stands only on the first row of a style.
            if (runRows.isEmpty()) row[cUnit] = rows["FUnit"].toString();
            row[cColor] = rows["FColor"].toString();
            if (!rows["FZkRate"].isNull()) row[cZkRate] = rows["FZkRate"].toCurrency().toString();
            row[cMemo] = rows["FMemo"].toString();
            // Prices, like discount and memo, come from the line that opens the row; later lines
            // of the colour add only to its sums. A zero price stays blank.
            for (const auto &[col, field] : {std::pair{cRetailPrice, "FRetailPrice"}, std::pair{cPrice, "FPrice"}}) {
                const db::Field &f = rows[QString::fromLatin1(field)];
                if (!f.isNull() && !f.toCurrency().isZero()) row[col] = common::priceText(f.toCurrency());
            }
            b.cells.append(row);
            Sums x;
            x.sizes = QVector<Currency>(cQty - firstSize);
            sums.append(x);
            r = b.rows() - 1;
            runRows << r;
            rowOfColour.insert(colour, r);
            header = headerOfGroup.value(group, header);
        }
        // Taken after the append above, which may move the elements; nothing is appended while the
        // reference is in use.
        Sums &x = sums[r - b.fixedRows];
        const Currency amount = rows["FAmount"].toCurrency(), retail = rows["FRetailAmount"].toCurrency();
        // Amounts are added before the quantity is looked at, so a line with no quantity still
        // counts in them.
        x.amount += amount;
        x.retail += retail;
        grand.amount += amount;
        grand.retail += retail;
        if (rows["FQty"].isNull()) continue;
        const Currency q = rows["FQty"].toCurrency();
        x.qty += q;
        grand.qty += q;
        if (group == 0 || rows["FSize"].isNull()) continue;
        // The size's column in the caption row of the product's group; a
        // size without one counts in the row's quantity all the same.
        const QString size = rows["FSize"].toString();
        const int rowHeader = headerOfGroup.value(group, header);
        for (int c = firstSize; c < cQty; ++c) {
            if (b.cells[rowHeader][c] != size) continue;
            x.sizes[c - firstSize] += q;
            break;
        }
    }
    // No style change follows the last run, so it is closed here.
    closeRun();

    // The grand total leaves the size columns blank, since one column can stand for different
    // sizes in different groups. A bill whose quantities add up to zero gets no such row.
    if (options.totalProductNo && !grand.qty.isZero()) {
        QStringList row(b.cols());
        row[0] = QStringLiteral("总合计");
        row[cQty] = grand.qty.toString();
        row[cAmount] = money(grand.amount, AmountFormat);
        row[cRetailAmount] = money(grand.retail, AmountFormat);
        b.cells.append(row);
        totalRows << b.rows() - 1;
    }
    // Caption rows have an entry as well, left at its defaults, so figures share the row index of
    // cells.
    b.figures = QVector<RowFigures>(b.rows());
    for (int r = b.fixedRows; r < b.rows(); ++r) {
        RowFigures &f = b.figures[r];
        f.total = totalRows.contains(r);
        // Total rows carry the flag but no sums, so adding up the figures of all rows counts each
        // line once. The grand total also has no entry in sums.
        if (f.total || r - b.fixedRows >= sums.size()) continue;
        const Sums &x = sums[r - b.fixedRows];
        f.qty = x.qty;
        f.amount = x.amount;
        f.retail = x.retail;
    }
    return b;
}

}  // namespace zq::tdprint::garment
