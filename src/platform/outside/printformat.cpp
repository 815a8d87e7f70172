/*
 * Reads the stored print format for one key and fills in a default where a font name, a size or
 * the title's bold flag was left blank. A key without a row gives nullopt, so a caller can tell
 * that apart from a stored format made up of defaults.
 */
#include "outside/gridprinter.h"

#include "core/currency.h"
#include "db/recordset.h"

namespace zq::outside {

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

double number(const QVariant &v)
{
    return Currency::fromVariant(v).toDouble();
}

}  // namespace

std::optional<PrintFormat> readPrintFormat(const QString &connStr, const QString &formatKey)
{
    db::Recordset rs;
    // At most one row per key is kept; should there be more, the first counts.
    rs.Open(QStringLiteral("select FHeaderFontName, FHeaderFontSize, FHeaderFontBold, FBodyFontName, "
                           "FBodyFontSize, FRowHeight, FHeader, FPrintColor "
                           "from t_PrintFormat where FBillName = ? limit 1"),
            connStr, {formatKey}, db::LockType::ReadOnly);
    if (rs.Eof()) return std::nullopt;

    PrintFormat f;
    f.title = rs.value("FHeader").toString();

    // The page setup's own defaults where a value was never chosen.
    const QString titleName = rs.value("FHeaderFontName").toString();
    f.titleFont.setFamily(titleName.isEmpty() ? QStringLiteral("黑体") : titleName);
    const double titleSize = number(rs.value("FHeaderFontSize"));
    f.titleFont.setPointSizeF(titleSize > 0 ? titleSize : 18);
    const QVariant bold = rs.value("FHeaderFontBold");
    // Null counts as bold; only a stored zero turns it off.
    f.titleFont.setBold(isNull(bold) || number(bold) != 0);

    // The name column decides for the whole body font: when it is null, f.bodyFont is not touched
    // and a stored FBodyFontSize is ignored. An empty name that is not null still sets 宋体.
    const QVariant bodyName = rs.value("FBodyFontName");
    if (!isNull(bodyName)) {
        QFont body(bodyName.toString().isEmpty() ? QStringLiteral("宋体") : bodyName.toString());
        const double size = number(rs.value("FBodyFontSize"));
        body.setPointSizeF(size > 0 ? size : 10);
        f.bodyFont = body;
    }
    f.rowHeightMm = number(rs.value("FRowHeight"));
    f.color = number(rs.value("FPrintColor")) != 0;
    return f;
}

}  // namespace zq::outside
