/*
 * Prints the daily report as fixed-width text on a receipt printer. The upper sections come from
 * the grid's last row, so the grid must already be filled with its totals there; the cashier and
 * category sections are queried afresh. Everything is first collected in a list where null strings
 * hold the places of control sequences, and only then sent to the port in order.
 */
#include "salereport/dailyreceipt.h"

#include "print/portwriter.h"
#include "reportframe/module.h"
#include "salereport/salewindows.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"

#include <QDateTime>
#include <QStringEncoder>

namespace zq::salereport::Internal {

// Counts columns as the printer lays them out: a character that takes one byte in GB18030 is one
// column wide, any longer one two. "A会" gives 1 + 2 = 3.
int DisplayWidth(const QString &text)
{
    QStringEncoder gbk("GB18030");
    int width = 0;
    for (const QChar ch : text) width += QByteArray(gbk.encode(QString(ch))).size() > 1 ? 2 : 1;
    return width;
}

void printDailyReceipt(const ui::FlexGrid &g, const QString &dateLine, bool wide, const DailyCriteria &c, int userId)
{
    // The columns add up to 14 + 10 + 14 = 38 on wide paper and 10 + 7 + 12 = 29 on narrow.
    const int wLabel = wide ? 14 : 10, wCount = wide ? 10 : 7, wAmount = wide ? 14 : 12;
    const int lineWidth = wLabel + wCount + wAmount;
    const int last = g.Rows() - 1;
    auto cell = [&g, last](const char *key) { return g.TextMatrix(last, g.ColIndex(QString::fromLatin1(key))); };
    // The number behind a cell, for arithmetic; cell above gives the text as the grid shows it.
    auto value = [&g, last](const char *key) { return g.ValueMatrixCurrency(last, g.ColIndex(QString::fromLatin1(key))); };
    // Labels are padded on the right, counts and amounts on the left. On narrow paper "销售合计" is 8
    // wide and gets 2 spaces, and a count of "12" gets 5 in front.
    auto line = [&](const QString &label, const QString &count, const QString &amount) {
        return label + reportframe::RepeatString(QStringLiteral(" "), wLabel - DisplayWidth(label))
             + reportframe::RepeatString(QStringLiteral(" "), wCount - DisplayWidth(count)) + count
             + reportframe::RepeatString(QStringLiteral(" "), wAmount - DisplayWidth(amount)) + amount;
    };
    auto title = [&](const QString &t) {
        // On narrow paper a title 8 wide leaves 21, whose half of 10.5 becomes 10 dashes a side;
        // one 14 wide leaves 15, and 7.5 becomes 8.
        const int space = lineWidth - DisplayWidth(t);
        // Half a column goes to the even neighbour.
        const int n = (space % 2 == 0) ? space / 2 : ((space / 2) % 2 == 0 ? space / 2 : space / 2 + 1);
        const QString dashes = reportframe::RepeatString(QStringLiteral("-"), n);
        return dashes + t + dashes;
    };

    // The two sections read for the printout.
    const std::shared_ptr<db::Recordset> cashiers = dailyCashierSums(c, userId);
    const std::shared_ptr<db::Recordset> categories = dailyCategorySums(c, userId);

    QStringList lines;
    QList<QByteArray> raw;   // escape items by their place in `lines`
    // The null string marks the place and the bytes wait in raw in the same order. A text line,
    // dateLine included, must therefore not be null, or it would be taken for a control sequence;
    // blank lines hold a space for that reason.
    auto esc = [&](QByteArray bytes) {
        raw << bytes;
        lines << QString();
    };
    const QString blank = QStringLiteral(" ");
    esc(QByteArray("\x1b\x33\x0b", 3));
    esc(QByteArray("\x1b\x21\x29", 3));
    lines << QStringLiteral("销售日报表");
    // The explicit length matters here: the last byte is zero, and without a length the array
    // would end before it.
    esc(QByteArray("\x1b\x21\x00", 3));
    esc(QByteArray("\x1b\x14", 2));
    esc(QByteArray("\x1b\x33\x28", 3));
    lines << dateLine << QStringLiteral("    ");
    // Non-member bills are the remainder: 20 bills with 8 by members print 12.
    lines << title(QStringLiteral("会员销售情况"))
          << line(QStringLiteral("会员卡销售"), cell("FVipCount"), cell("FVipSaleAmount"))
          << line(QStringLiteral("非会员卡销售"), (value("FBillCount") - value("FVipCount")).toString(),
                  cell("FUnVipSaleAmount"))
          << line(QStringLiteral("为会员节省"), QString(), cell("FVipYh")) << blank;
    lines << title(QStringLiteral("销售情况"))
          << line(QStringLiteral("销售合计"), value("FBillCount").toString(), cell("FSumSale"))
          << line(QStringLiteral("折扣与折让"), QString(), cell("FSumZkAmount"))
          << line(QStringLiteral("应收合计"), QString(), cell("FSumAmount"))
          << line(QStringLiteral("收到现金"), QString(), cell("FGetCash"))
          << line(QStringLiteral("收抵用券"), QString(), cell("FGetDyq"))
          << line(QStringLiteral("刷卡金额"), QString(), cell("FGetBlank"))
          << line(QStringLiteral("欠款金额"), QString(), cell("FQkAmount"))
          << line(QStringLiteral("积分换金额"), QString(), cell("FGetJfAmount")) << blank;
    lines << title(QStringLiteral("退货情况")) << line(QStringLiteral("退货件数"), QString(), value("FThQty").toString())
          << line(QStringLiteral("退货金额"), QString(), cell("FThAmount")) << blank;
    lines << title(QStringLiteral("收银员销售报表"))
          << line(QStringLiteral("收银员"), QStringLiteral("数量"), QStringLiteral("金额"));
    // With no rows only the headings print. The names cover all of the store's cashiers, even when
    // the grid was filtered to one.
    for (; !cashiers->Eof(); cashiers->MoveNext())
        lines << line((*cashiers)["FBiller"].toString(), (*cashiers)["FBillCount"].toString(),
                      amountText((*cashiers)["FSumAmount"].toCurrency()));
    lines << blank << title(QStringLiteral("商品分类销售报表"))
          << line(QStringLiteral("类别"), QStringLiteral("数量"), QStringLiteral("金额"));
    for (; !categories->Eof(); categories->MoveNext())
        lines << line((*categories)["FGroup1"].toString(), (*categories)["FQty"].toCurrency().toString(),
                      amountText((*categories)["FAmount"].toCurrency()));
    lines << blank
          << QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    esc(QByteArray("\x1b\x4a\x50", 3));

    const QString port = settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Default"),
                                              QStringLiteral("PrintPort"), QStringLiteral("LPT1"));
    // Opened only after all lines are composed, so a failing query leaves no half-printed receipt.
    print::PortWriter out(port);
    int next = 0;
    for (const QString &l : lines) {
        // Tests for null, not empty: each null line takes the next entry of raw.
        if (l.isNull())
            out.writeRawLine(raw[next++]);
        else
            out.writeLine(l);
    }
    out.close();
}

}  // namespace zq::salereport::Internal
