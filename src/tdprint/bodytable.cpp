#include "tdprint/bodytable.h"

#include "common/money.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "vb/vb.h"

#include <QHash>
#include <QMap>

namespace zq::tdprint {

namespace {

const QString AmountFormat = QStringLiteral("#,0.00");

QString quantityText(Currency q) { return q.toString(); }

}  // namespace

bool isOrderKind(int tranType)
{
    const QString text = QString::number(tranType);
    return text.size() == 3 && (text.startsWith(QLatin1String("11")) || text.startsWith(QLatin1String("21")));
}

int BodyTable::col(const QString &key) const
{
    for (int c = 0; c < keys.size(); ++c)
        if (!key.isEmpty() && keys[c].compare(key, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QString BodyTable::text(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cells[row].size()) return {};
    return cells[row][col];
}

Currency BodyTable::value(int row, int col) const
{
    QString t = text(row, col);
    t.remove(QLatin1Char(','));
    // Printed figures, worked out and stored: read as they stand.
    return Currency::fromStringRounded(t.trimmed());
}

RowFigures BodyTable::figuresOf(int row) const
{
    if (row >= 0 && row < figures.size()) return figures[row];
    const QString first = text(row, col(QStringLiteral("FProductNo")));
    RowFigures f;
    f.total = first.endsWith(QStringLiteral("(小计)")) || first == QStringLiteral("总合计");
    f.qty = value(row, col(QStringLiteral("FSumQty")));
    f.amount = value(row, col(QStringLiteral("FAmount")));
    f.retail = value(row, col(QStringLiteral("FRetailAmount")));
    return f;
}

QList<BillSize> billSizes(const QString &connString, int tranType, int billId)
{
    return billSizesOf(connString, isOrderKind(tranType), billId);
}

QList<BillSize> billSizesOf(const QString &connString, bool orderLines, int billId)
{
    const QString lines = orderLines ? QStringLiteral("ICOrderEntry") : QStringLiteral("ICStockBillEntry");
    return db::retry([&] {
        QList<BillSize> out;
        db::Recordset rs;
        rs.Open(QStringLiteral("select s.FParentID, s.FName as FSize from t_Size s "
                               "where s.FParentID > 0 and s.FParentID in "
                               "(select i.FSizeID from %1 e join t_ICItem i on i.FItemID = e.FItemID "
                               "where e.FInterID = ?) "
                               "group by s.FParentID, s.FNumber, s.FName order by s.FParentID, s.FNumber")
                    .arg(lines),
                connString, {billId});
        for (; !rs.Eof(); rs.MoveNext()) out.append({rs["FParentID"].toInt(), rs["FSize"].toString()});
        return out;
    });
}

bool isDispatchKind(int tranType)
{
    const QString text = QString::number(tranType);
    return text.startsWith(QLatin1String("22")) && text.size() <= 3;
}

BodyOptions storedBodyOptions(int minCols, int tranType)
{
    const QString app = QStringLiteral("ZqSyJxc_Ikpo"), section = QStringLiteral("DefaultValue");
    BodyOptions o;
    o.printAmount = !isDispatchKind(tranType) ||
                    settings::GetSetting(app, section, QStringLiteral("frmTDFmtSelect.PrintAmount"),
                                         QStringLiteral("0")) == QLatin1String("1");
    o.printRetail = settings::GetSetting(app, section, QStringLiteral("frmTDFmtSelect.PrintRetailPrice"),
                                         QStringLiteral("0")) == QLatin1String("1");
    o.minCols = minCols;
    return o;
}

BodyTable buildBodyTable(db::Recordset &rows, const QList<BillSize> &sizes, const BodyOptions &options)
{
    BodyTable t;
    // Caption rows: one per size group, its sizes from the fourth column on.
    QMap<int, int> headerOfGroup;   // group → caption row
    QVector<QStringList> sizeNames;
    for (const BillSize &s : sizes) {
        if (!headerOfGroup.contains(s.group)) {
            headerOfGroup.insert(s.group, int(sizeNames.size()));
            sizeNames.append(QStringList());
        }
        sizeNames[headerOfGroup.value(s.group)].append(s.name);
    }
    if (sizeNames.isEmpty()) sizeNames.append(QStringList());
    qsizetype sizeCols = options.minCols;
    for (const QStringList &names : sizeNames) sizeCols = std::max(sizeCols, names.size());

    t.keys << QStringLiteral("FProductNo") << QStringLiteral("FProductName") << QStringLiteral("FColor");
    for (qsizetype i = 0; i < sizeCols; ++i) t.keys << QString();
    t.keys << QStringLiteral("FSumQty") << QStringLiteral("FPrice") << QStringLiteral("FAmount");
    if (options.printRetail) t.keys << QStringLiteral("FRetailPrice");
    const int cQty = t.col(QStringLiteral("FSumQty")), cPrice = t.col(QStringLiteral("FPrice")),
              cAmount = t.col(QStringLiteral("FAmount")), cRetail = t.col(QStringLiteral("FRetailPrice"));

    const QStringList captions = {QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("颜色")};
    for (const QStringList &names : sizeNames) {
        QStringList row = captions;
        for (qsizetype i = 0; i < sizeCols; ++i) row << (i < names.size() ? names[i] : QString());
        row << QStringLiteral("数量") << QStringLiteral("单价") << QStringLiteral("金额");
        if (options.printRetail) row << QStringLiteral("零售价");
        t.cells.append(row);
    }
    t.fixedRows = int(t.cells.size());
    t.figures = QVector<RowFigures>(t.fixedRows);

    // Data rows, one per line and colour in the order they first appear;
    // the quantities of a row and its exact price stay beside it.
    struct Acc {
        Currency qty;
        std::optional<Currency> price;
        Currency retailPrice;
        bool sized = false;
        int header = 0;
    };
    QVector<Acc> acc;
    QHash<QString, int> rowOfLine;
    auto newRow = [&](db::Recordset &rs, bool sized) {
        QStringList row(t.cols());
        row[0] = rs["FProductNo"].toString();
        row[1] = rs["FProductName"].toString();
        if (sized) row[2] = rs["FColor"].toString();
        Acc a;
        a.sized = sized;
        if (!rs["FPrice"].isNull()) {
            a.price = rs["FPrice"].toCurrency();
            if (options.printAmount) row[cPrice] = common::priceText(*a.price);
        }
        if (cRetail >= 0 && !rs["FRetailPrice"].isNull())
            row[cRetail] = common::priceText(rs["FRetailPrice"].toCurrency());
        if (!rs["FRetailPrice"].isNull()) a.retailPrice = rs["FRetailPrice"].toCurrency();
        t.cells.append(row);
        t.figures.append(RowFigures{});
        acc.append(a);
        return t.rows() - 1;
    };

    int lastHeader = 0;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const bool sized = !rows["FSize"].isNull();
        int r = -1;
        if (!sized) {
            r = newRow(rows, false);
        } else {
            const QString line = QStringLiteral("%1\x1f%2").arg(rows["FEntryID"].toString(), rows["FColor"].toString());
            r = rowOfLine.value(line, -1);
            if (r < 0) {
                r = newRow(rows, true);
                rowOfLine.insert(line, r);
                // A group the size query did not find keeps the last one.
                lastHeader = headerOfGroup.value(rows["FSizeID"].toInt(), lastHeader);
                acc[r - t.fixedRows].header = lastHeader;
            }
        }
        Acc &a = acc[r - t.fixedRows];
        if (rows["FQty"].isNull()) continue;
        const Currency q = rows["FQty"].toCurrency();
        a.qty += q;
        if (!sized) continue;
        const QString size = rows["FSize"].toString();
        for (int c = 3; c < cQty; ++c) {
            if (t.cells[a.header][c] != size || size.isEmpty()) continue;
            t.cells[r][c] = quantityText(t.value(r, c) + q);
            break;
        }
    }

    for (int r = t.fixedRows; r < t.rows(); ++r) {
        const Acc &a = acc[r - t.fixedRows];
        if (a.qty.isZero()) continue;
        t.cells[r][cQty] = quantityText(a.qty);
        RowFigures &f = t.figures[r];
        f.qty = a.qty;
        f.retail = a.retailPrice * a.qty;
        if (!options.printAmount || !a.price) continue;
        f.amount = *a.price * a.qty;
        const Currency amount = f.amount.roundHalfAwayFromZero(2);
        if (!amount.isZero()) t.cells[r][cAmount] = vb::Format(QVariant::fromValue(amount), AmountFormat);
    }
    return t;
}

}  // namespace zq::tdprint
