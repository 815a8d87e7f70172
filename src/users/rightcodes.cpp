/*
 * Reads the three sources of right codes from the account set and converts between a code's parts
 * and its text. The readers return their rows in query order, through retryOnLock with a fresh
 * connection for each try. The builders join the parts, and parseCode splits a stored code again
 * by its first character, length and digit positions, falling back to Function when no other form
 * fits.
 */
#include "users/rightcodes.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "core/error.h"

namespace zq::users {

std::vector<CatalogEntry> readRightCatalog(const QString &connString)
{
    std::vector<CatalogEntry> out;
    retryOnLock([&] {
        // A lock can make the lambda run again, and rows of the broken-off try would otherwise be
        // listed twice.
        out.clear();
        db::Connection cn(connString);
        auto rs = cn.OpenRecordset(QStringLiteral(
            "select FRightCode, FKind, FTabIndex, FGroupCode, FGroupCaption, FRow, FAction, FCaption, FRedCaption "
            "from t_RightCatalog order by FSortOrder"));
        for (; !rs->Eof(); rs->MoveNext()) {
            CatalogEntry e;
            e.code = rs->Fields("FRightCode").toString();
            e.kind = RightKind(rs->Fields("FKind").toInt());
            e.tab = rs->Fields("FTabIndex").toInt();
            e.groupCode = rs->Fields("FGroupCode").toString();
            e.groupCaption = rs->Fields("FGroupCaption").toString();
            e.row = rs->Fields("FRow").toInt();
            e.action = rs->Fields("FAction").toInt();
            e.caption = rs->Fields("FCaption").toString();
            e.red = rs->Fields("FRedCaption").toInt() != 0;
            out.push_back(e);
        }
    });
    return out;
}

std::vector<ReportEntry> readReports(const QString &connString)
{
    std::vector<ReportEntry> out;
    retryOnLock([&] {
        out.clear();
        db::Connection cn(connString);
        auto rs = cn.OpenRecordset(
            QStringLiteral("select FGroupID, FReportID, FReportName from ReportList order by FGroupID, FReportID"));
        for (; !rs->Eof(); rs->MoveNext())
            out.push_back({rs->Fields("FGroupID").toInt(), rs->Fields("FReportID").toInt(),
                           rs->Fields("FReportName").toString()});
    });
    return out;
}

std::vector<ItemClassEntry> readItemClasses(const QString &connString)
{
    std::vector<ItemClassEntry> out;
    retryOnLock([&] {
        out.clear();
        db::Connection cn(connString);
        auto has = cn.OpenRecordset(QStringLiteral("select to_regclass('t_ItemClass') is not null as FExists"));
        // to_regclass gives null for a missing table instead of an error. The return leaves only
        // the lambda, so the caller gets an empty list.
        if (!has->Fields("FExists").toBool()) return;
        auto rs = cn.OpenRecordset(
            QStringLiteral("select FItemClassID, FNumber, FName from t_ItemClass order by FNumber"));
        for (; !rs->Eof(); rs->MoveNext())
            out.push_back({rs->Fields("FItemClassID").toInt(), rs->Fields("FNumber").toString(),
                           rs->Fields("FName").toString()});
    });
    return out;
}

// Module 2, row digit 1 and action 3 give 213. Each part must be one digit, as parseCode reads
// them by position.
QString billCode(int module, int rowDigit, int action)
{
    return QString::number(module) + QString::number(rowDigit) + QString::number(action);
}

// Class 10 with action 2 gives B102; the class may have several digits because the action is
// always the last one.
QString baseDataCode(int itemClass, int action)
{
    return QStringLiteral("B") + QString::number(itemClass) + QString::number(action);
}

QString reportCode(const QString &reportKey)
{
    return QStringLiteral("R") + reportKey;
}

namespace {
// The -1 fails every range test in parseCode, so letters need no test of their own.
int digit(QChar c)
{
    return c.isDigit() ? c.digitValue() : -1;
}
}  // namespace

ParsedCode parseCode(const QString &stored)
{
    const QString code = stored.trimmed();
    ParsedCode p;
    p.code = code;
    if (code.isEmpty()) return p;
    const QChar first = code.at(0).toUpper();
    if (first == QLatin1Char('R')) {
        p.kind = RightKind::Report;
        p.reportKey = code.mid(1);
        return p;
    }
    if (first == QLatin1Char('B')) {
        p.kind = RightKind::BaseData;
        if (code.size() >= 3) {
            bool ok = false;
            const QString cls = code.mid(1, code.size() - 2);
            const int n = cls.toInt(&ok);
            // The first-character test turns away a sign that toInt accepts: B+12 would otherwise
            // pass as class 1.
            if (ok && cls.at(0).isDigit()) p.itemClass = n;
            const int a = digit(code.back());
            p.action = (a >= 1 && a <= 4) ? a : 0;
        }
        return p;
    }
    // Three digits whose module is 1-4 and row digit 0-7 are a bill right;
    // the function codes of a module carry 8 there.
    if (code.size() == 3) {
        // 213 is module 2, row digit 1, action 3; 283 has row digit 8 and falls through to
        // Function; 217 stays a bill right, with action 0.
        const int m = digit(code.at(0)), r = digit(code.at(1)), a = digit(code.at(2));
        if (m >= 1 && m <= 4 && r >= 0 && r <= 7 && a >= 0) {
            p.kind = RightKind::Bill;
            p.module = m;
            p.rowDigit = r;
            p.action = (a >= 1 && a <= 6) ? a : 0;
            return p;
        }
    }
    p.kind = RightKind::Function;
    return p;
}

}  // namespace zq::users
