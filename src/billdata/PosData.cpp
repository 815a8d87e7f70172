#include "billdata/PosData.h"

#include "billdata/PublicData.h"
#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "common/exactnumber.h"
#include "core/error.h"
#include "db/connection.h"

#include <algorithm>

namespace zq::billdata {

// The member's purchases and points of the sale: added (sign 1) or taken
// back (-1). The points spent in the sale go and come back with it; taken
// back, her last purchase date is that of her latest sale still in force.
void moveMemberSale(db::Connection &cn, int interId, int sign)
{
    cn.Execute(QStringLiteral("update Vip v set FSumBuyAmount = coalesce(v.FSumBuyAmount, 0) + ? * coalesce(h.FSumAmount, 0), "
                              "FSumJf_Un = coalesce(v.FSumJf_Un, 0) + ? * (coalesce(h.FSumJf, 0) - coalesce(h.FJfExchange, 0)), "
                              "FSumJf = coalesce(v.FSumJf, 0) + ? * (coalesce(h.FSumJf, 0) - coalesce(h.FJfExchange, 0)), "
                              "FLastSaleDate = case when ? > 0 then zq_LastSaleDate(v.FLastSaleDate, h.FInterID) "
                              "else zq_MemberLastSaleDate(v.FVipID, h.FInterID) end "
                              "from ICStockBill h where h.FInterID = ? and v.FVipID = h.FVipID"),
               {sign, sign, sign, sign, interId});
    cn.Execute(QStringLiteral("update VipJf_History set FDeleted = ? where FBillInterID = ?"), {sign > 0 ? 0 : 1, interId});
}

namespace {

// Where a journal line names its sale's number; a new sale's is appended
// when the number is drawn.
const char *const NumberMark = ",单号:";

// The query of one row (id, no) that draws a new sale's inner id and its
// number of the day; its values are appended to `values`.
QString saleNumbering(const QDate &date, const QString &prefix, QVariantList &values)
{
    const QString letters = prefix.isEmpty() ? billNoPrefix(kind::CounterSale) : prefix;
    const QString head = letters + date.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-');
    values << head << billSeqKey(kind::CounterSale, letters) << date;
    return QStringLiteral("select id, ? || lpad(seq::text, greatest(3, length(seq::text)), '0') as no "
                          "from (select zq_NewInterID(0) as id, zq_NextBillSeq(?, ?) as seq) n");
}

// The sale's id and number when its commit's answer was lost: what the
// statement wrote with its key.
db::CommitReread saleReread()
{
    return {QStringLiteral("select FInterID as id, FBillNo as no from zq_SaveKey where FKey = ?::uuid"), {}};
}

BillRemoval saleRemoval()
{
    BillRemoval how;
    how.missing = vanishedRefusal();
    how.earlierMonth = QStringLiteral("对不起,不能作废或删除以前月份的单据!");
    how.monthFirst = true;
    how.withdraw = [](db::Connection &cn, int id, int) {
        // The drawer's takings counted this sale's money: changing or
        // voiding it would move cash that no later takings sees.
        auto counted = cn.OpenRecordset(
            QStringLiteral("select coalesce(FPosGetMoney, 0) from ICStockBill where FInterID = ?"), {id});
        if (!counted->Eof() && counted->Fields(0).toInt() != 0)
            zq::raise(QStringLiteral("该单据已计入钱箱取款，不能修改或作废！"));
        moveReferencedQty(cn, id, QStringLiteral("FSaleQty"), true, -1);
        moveMemberSale(cn, id, -1);
        PublicData().RecacuSptjd(cn, id);
    };
    how.reapply = [](db::Connection &cn, int id, int) {
        // The points the sale spent are taken again: the member must still
        // hold them, checked on the member's locked row as a save does.
        auto member = cn.OpenRecordset(
            QStringLiteral("select coalesce(v.FSumJf_Un, 0), coalesce(h.FJfExchange, 0) from ICStockBill h "
                           "join Vip v on v.FVipID = h.FVipID where h.FInterID = ? for update of v"),
            {id});
        if (!member->Eof() && member->Fields(1).toCurrency() > member->Fields(0).toCurrency())
            zq::raise(QStringLiteral("可用积分不足，不能恢复！"));
        moveMemberSale(cn, id, 1);
        moveReferencedQty(cn, id, QStringLiteral("FSaleQty"), true, 1);
        PublicData().RecacuSptjd(cn, id);
    };
    how.erase = [](db::Connection &cn, int id) { removeMemberJournal(cn, id); };
    return how;
}

const QStringList &giftFields()
{
    static const QStringList names{QStringLiteral("FItemID"), QStringLiteral("FColor"), QStringLiteral("FSizeID"),
                                   QStringLiteral("FQty"), QStringLiteral("FRetailPrice"), QStringLiteral("FUnitCost"),
                                   QStringLiteral("FMemo")};
    return names;
}
enum Gift { GItem, GColor, GSize, GQty, GRetailPrice, GUnitCost, GMemo };

QVariant saleValue(const Currency &c) { return QVariant::fromValue(c); }

struct SaleAmount {
    Currency value;
    const char *caption;
};

// What the sale grid and the payment window refuse, refused here too
// whoever calls: a figure no box reads as typed, or a barcode as a
// quantity, price, rate or amount. Named as the grid and the window name it.
void refuseSaleFigures(const RowValues &lines, const RowValues &gifts, std::initializer_list<SaleAmount> amounts)
{
    using common::Figure;
    for (const SaleAmount &a : amounts)
        common::refuseFigure(saleValue(a.value), Figure::Amount, QString::fromUtf8(a.caption));
    static const QStringList &fields = retailLineFields();
    const struct {
        const char *field, *caption;
        Figure figure;
    } lineFigures[] = {{"FQty", "数量", Figure::Quantity},          {"FPrice", "结算价", Figure::Price},
                       {"FRetailPrice", "零售价", Figure::Price},    {"FZkRate", "折率(%)", Figure::Rate},
                       {"FUnitCost", "成本价", Figure::Price},      {"FAmount", "金额", Figure::Amount},
                       {"FRetailAmount", "零售金额", Figure::Amount}};
    for (qsizetype r = 0; r < lines.size(); ++r)
        for (const auto &f : lineFigures)
            common::refuseFigure(lines[r].value(fields.indexOf(QLatin1String(f.field))), f.figure,
                                 QString::fromUtf8(f.caption), QStringLiteral("第%1行的").arg(r + 1));
    const struct {
        Gift at;
        const char *caption;
        Figure figure;
    } giftFigures[] = {{GQty, "数量", Figure::Quantity}, {GRetailPrice, "零售价", Figure::Price},
                       {GUnitCost, "成本价", Figure::Price}};
    for (qsizetype r = 0; r < gifts.size(); ++r)
        for (const auto &f : giftFigures)
            common::refuseFigure(gifts[r].value(f.at), f.figure, QString::fromUtf8(f.caption),
                                 QStringLiteral("赠品第%1行的").arg(r + 1));
}

}  // namespace

namespace {

// The member's part of a stored sale as three parts of a WITH list (m1-m3)
// over `d`, the sale's id and number: the member's purchases and points
// (net of those spent; the full member test on the new purchases), the
// sale's journal rows in force again, and its new journal rows. Its values
// are appended to `values`.
QString memberSaleParts(const MemberSale &sale, const Currency &amountBogusToVip, QVariantList &values)
{
    const Currency amount = sale.sumAmount, jf = sale.points - sale.jfExchange;
    values << saleValue(amount) << saleValue(jf) << saleValue(jf) << sale.buys << sale.date << saleValue(amount)
           << saleValue(amountBogusToVip) << sale.vipId;
    // A return takes its points back: its journal says so, with what came back.
    const bool returned = sale.sumAmount < Currency();
    values << sale.vipId << sale.date << saleValue(sale.points) << sale.biller
           << (returned ? QStringLiteral("退货扣减积分,退货金额：") + (-sale.sumAmount).roundHalfAwayFromZero(2).toString(2)
                        : QStringLiteral("消费增加积分,消费金额：") + sale.sumAmount.roundHalfAwayFromZero(2).toString(2));
    QString rows = QStringLiteral("select d.id, ?::integer, ?::date, ?::numeric, ?::varchar, ?::varchar from d");
    if (!sale.jfExchange.isZero()) {
        rows += QStringLiteral(" union all select d.id, ?::integer, ?::date, ?::numeric, ?::varchar, ?::varchar || coalesce(d.no, '') from d");
        values << sale.vipId << sale.date << saleValue(-sale.jfExchange) << sale.biller
               << QStringLiteral("积分兑换金额：") + sale.getJfAmount.roundHalfAwayFromZero(2).toString(2)
                      + QString::fromUtf8(NumberMark);
    }
    return QStringLiteral(
               "m1 as (update Vip v set FSumBuyAmount = coalesce(v.FSumBuyAmount, 0) + ?, "
               "FSumJf_Un = coalesce(v.FSumJf_Un, 0) + ?, FSumJf = coalesce(v.FSumJf, 0) + ?, "
               "FEditTime = localtimestamp(0), "
               "FLastSaleDate = case when ?::boolean then greatest(v.FLastSaleDate, ?::date) else v.FLastSaleDate end, "
               "FBogus = case when coalesce(v.FSumBuyAmount, 0) + ? >= ? then 0 else v.FBogus end "
               "where v.FVipID = ? returning 1), "
               "m2 as (update VipJf_History set FDeleted = 0 where FBillInterID = (select id from d) returning 1), "
               "m3 as (insert into VipJf_History (FBillInterID, FVipID, FDate, Fjf, FBiller, FMemo) ")
           + rows + QStringLiteral(" returning 1)");
}

}  // namespace

void applyMemberSale(db::Connection &cn, const MemberSale &sale, const Currency &amountBogusToVip)
{
    QVariantList values{sale.interId, sale.billNo};
    const QString parts = memberSaleParts(sale, amountBogusToVip, values);
    cn.Execute(QStringLiteral("with d as materialized (select ?::integer as id, ?::varchar as no), ") + parts
                   + QStringLiteral(" select 1"),
               values);
}

void removeMemberJournal(db::Connection &cn, int interId)
{
    cn.Execute(QStringLiteral("delete from VipJf_History where FBillInterID = ?"), {interId});
}

void costSaleAsTheTill(db::Connection &cn, int interId)
{
    // One routine with the offline upload's store at the main set.
    cn.Execute(QStringLiteral("select zq_CostSaleAsTheTill(?)"), {interId});
}

PosData::PosData(QObject *parent) : QObject(parent) {}

void PosData::Init(const QString &NewPromptString, int New_CurYear, int New_CurPeriod)
{
    InitModule(NewPromptString, New_CurYear, New_CurPeriod);
}

int PosData::SaveData(int StockID, const QDate &BillDate, db::RecordsetPtr &BillData, const Currency &SumAmount,
                      const Currency &GetCash, const Currency &GetBlank, const Currency &GetDyq,
                      const Currency &OddMent, const QString &BillRemark, const QString &ClassName,
                      const Currency &QkAmount, int VipID, int BillerID, const Currency &GetAmount,
                      const Currency &ChangeAmount, const Currency &GetQk, const db::RecordsetPtr &rsPreSendItem,
                      const Currency &SumJf, bool AutoDelRefBill, const Currency &AmountBogusToVip,
                      const Currency &JfExchange, const Currency &GetJfAmount, const QString &Machine,
                      int StockBillID, const QString &BillNoBegChar)
{
    const RowValues lines = readRows(BillData.get(), retailLineFields());
    const RowValues gifts = readRows(rsPreSendItem.get(), giftFields());
    // Refused here too, whoever calls: points spent below nothing, a sale
    // without lines (once a changed sale's own refusals had their say).
    if (JfExchange < Currency() || GetJfAmount < Currency()) zq::raise(QStringLiteral("本次兑换积分不能是负数！"));
    refuseSaleFigures(lines, gifts,
                      {{SumAmount, "折后实收"}, {GetCash, "客付现金"}, {GetBlank, "刷卡金额"}, {GetDyq, "收抵用券"},
                       {OddMent, "抹零"}, {QkAmount, "本单欠款"}, {GetAmount, "收款金额"}, {ChangeAmount, "找零"},
                       {GetQk, "抵欠款"}, {SumJf, "积分"}, {JfExchange, "兑换积分"}, {GetJfAmount, "积分换金额"}});
    refuseBadBillValues({{QStringLiteral("FDate"), BillDate}, {QStringLiteral("FRemark"), BillRemark},
                         {QStringLiteral("FClassName"), ClassName}, {QStringLiteral("FMachine"), Machine},
                         {QStringLiteral("FSumAmount"), QVariant::fromValue(SumAmount)},
                         {QStringLiteral("FGetAmount"), QVariant::fromValue(GetAmount)},
                         {QStringLiteral("FGetCash"), QVariant::fromValue(GetCash)}},
                        lines, retailLineFields());

    // The lines' amounts add up to what was due before the odd-ment (what
    // the customer was let off: offer, rounding down; negative when a bill
    // was rounded up).
    const Currency oddBase = SumAmount + OddMent;
    // The sale's points after what was paid other than in money: one value,
    // rounded once, for the header, the member and the journal. The lines'
    // points (SumJf) are on the lines' amounts, so what was let off and
    // what was paid in vouchers or points take their share of those.
    // Paid beyond the amount due, that takes off all the points, never more.
    const Currency taken = OddMent + GetDyq + GetJfAmount;
    Currency points =
        (oddBase.isZero() ? SumJf : SumJf - (taken * SumJf / oddBase).roundHalfEven(2)).roundHalfEven(2);
    if ((SumJf >= Currency() && points < Currency()) || (SumJf <= Currency() && points > Currency())) points = Currency();
    // Points are a member's: a sale without one stores none, so a later
    // change of its member cannot credit them.
    if (VipID <= 0) points = Currency();
    // As zq_LastSaleDate judges a stored sale: a line sold, not given
    // (FPreSend 0), of more than 0 pieces; the gifts come in a list of
    // their own.
    const bool buys = std::any_of(lines.begin(), lines.end(), [](const QVariantList &l) {
        return l[RPreSend].toInt() == 0 && money(l[RQty]) > Currency();
    });

    int interId = 0;
    m_recoveredBillNo.clear();
    try {
        db::Connection cn(GetConnString());
        // The last statement goes with the commit in one round trip: the
        // counter rows it takes are held no longer than the commit.
        inTransaction(cn, [&](db::Connection &c, db::Transaction &transaction) {
            const bool fresh = StockBillID <= 0;
            // The lent and VIP order lines the sale sells from.
            const References refs = retailReferences(lines);
            // The member: points spent must be there, the member's row
            // locked before the counter rows are.
            const QString memberRead = QStringLiteral(
                "(select coalesce(FSumJf_Un, 0) from Vip where FVipID = ? for update) as FSumJf_Un, "
                "(select count(*) from t_User where FUserID = ?) as FBillers, "
                "(select min(FUserName) from t_User where FUserID = ?) as FUserName");
            db::RecordsetPtr member;
            int moved = 0;
            // 0. The open month held until the commit; a sale dated in a
            // month closed meanwhile (a till open across the close) is
            // refused. A new sale asks it in one statement with its member's
            // row and the lines it sells from a lent bill or an order, moved
            // now: that waits on another till selling the same piece, which
            // must not happen while the counter rows are held. In that order:
            // the open month, the member, the lent lines.
            if (fresh) {
                QVariantList values{BillDate.isValid() ? QVariant(BillDate) : QVariant()};
                QString sql = QStringLiteral("select zq_HoldOpenMonth(?::date) as FMonth, ");
                if (VipID > 0) {
                    sql += memberRead + QStringLiteral(", ");
                    values << VipID << BillerID << BillerID;
                }
                sql += refs.isEmpty() ? QStringLiteral("0") : referenceMove(refs, QStringLiteral("FSaleQty"), 1, values);
                member = c.OpenRecordset(sql + QStringLiteral(" as FMoved"), values);
                moved = member->Fields(QStringLiteral("FMoved")).toInt();
            } else {
                common::holdOpenMonth(c, BillDate);
            }
            // 1. The sale changed gives way under its id and number, or a new
            // id and number.
            // A changed sale keeps its print count too, so a reprint still says it is a copy.
            QString billNo;
            int posGetMoney = 0, printTimes = 0;
            if (!fresh) {
                auto old = c.OpenRecordset(QStringLiteral("select FBillNo, coalesce(FPosGetMoney, 0) as FPosGetMoney, "
                                                          "coalesce(FPrintTimes, 0) as FPrintTimes "
                                                          "from ICStockBill where FInterID = ?"),
                                           {StockBillID});
                if (!old->Eof()) {
                    billNo = old->Fields(QStringLiteral("FBillNo")).toString();
                    posGetMoney = old->Fields(QStringLiteral("FPosGetMoney")).toInt() != 0 ? 1 : 0;
                    printTimes = old->Fields(QStringLiteral("FPrintTimes")).toInt();
                }
            }

            // 2. Sale lines from 0, each with its share of the odd-ment: the
            // share of the lines up to it less that of the lines before it,
            // so the shares add up to the odd-ment to the cent and the lines'
            // sales figures to the bill's amount.
            RetailTables tables;
            tables.oddMentAndRefKind = true;
            Currency before;
            RetailRows rows = makeRetailRows(lines, tables, [&](const Currency &amount) {
                if (oddBase.isZero() || SumAmount.isZero()) return Currency();
                const Currency upTo = before + amount;
                const Currency share =
                    (upTo * OddMent / oddBase).roundHalfEven(2) - (before * OddMent / oddBase).roundHalfEven(2);
                before = upTo;
                return share;
            });
            const RetailTotals &sale = rows.totals;
            Currency sumQty = sale.qty, sumCost = sale.cost, sumRetail = sale.retail;

            // 3. Gift lines after them. Their keys go on from the lines' count:
            // a key of its own joins each gift to its one size row, also when
            // two gifts are of one product.
            RowBatch giftLines{tables.lines,
                               {QStringLiteral("FRowKey"), QStringLiteral("FItemID"), QStringLiteral("FQty"),
                                QStringLiteral("FRetailPrice"), QStringLiteral("FUnitCost"), QStringLiteral("FPrice"),
                                QStringLiteral("FAmount"), QStringLiteral("FZkRate"), QStringLiteral("FZkAmount"),
                                QStringLiteral("FSalerID"), QStringLiteral("FRefInterID"), QStringLiteral("FRefEntryID"),
                                QStringLiteral("FRetailAmount"), QStringLiteral("FPreSend"), QStringLiteral("FCost"),
                                QStringLiteral("FMemo")},
                               {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                                QStringLiteral("?"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("?"), QStringLiteral("1"), QStringLiteral("?"), QStringLiteral("?")},
                               {}};
            int giftKey = sale.lines;
            for (const QVariantList &g : gifts) {
                const Currency qty = money(g[GQty]), unitCost = money(g[GUnitCost]);
                const Currency retail = qty * money(g[GRetailPrice]);
                const QString rowKey = QString::number(giftKey++);
                giftLines.rows.push_back({rowKey, g[GItem], g[GQty], g[GRetailPrice], g[GUnitCost], saleValue(retail),
                                          saleValue(qty * unitCost), g[GMemo]});
                sumCost += qty * unitCost;
                sumRetail += retail;
                sumQty += qty;
                addRetailSizeRow(rows.sizes, rowKey, g[GItem], g[GColor], g[GSize], g[GQty]);
            }

            // The lines come with their rows' sum and count, so that the
            // triggers that keep them write nothing while the counter rows
            // are held.
            addLineFigures(rows.lines, rows.sizes);
            addLineFigures(giftLines, rows.sizes);

            // A new sale draws its id and number in the statement that
            // writes it, its member's part included, and commits with it:
            // the counter rows they come from are locked for that statement
            // and the commit only, so the tills do not queue there. A changed
            // sale keeps its id and number and moves its references after
            // the write.
            if (!fresh) interId = takeBillId(c, StockBillID, kind::CounterSale, BillDate, billNo, saleRemoval(), BillNoBegChar);
            if (lines.empty()) zq::raise(QStringLiteral("没有单据明细！"));

            QString biller;
            if (VipID > 0) {
                // A changed sale reads its member once the old sale gave its points back.
                if (!fresh) member = c.OpenRecordset(QStringLiteral("select ") + memberRead, {VipID, BillerID, BillerID});
                const QVariant heldValue = member->Fields(QStringLiteral("FSumJf_Un")).Value();
                const Currency held = heldValue.isNull() ? Currency() : Currency::fromVariant(heldValue);
                if (JfExchange > held)
                    zq::raise(QStringLiteral("可用积分不足，不能保存！"));
                if (member->Fields(QStringLiteral("FBillers")).toInt() == 0)
                    zq::raise(QStringLiteral("操作员（%1）不存在！").arg(BillerID));
                biller = member->Fields(QStringLiteral("FUserName")).toString();
            }
            auto memberSale = [&](int id, const QString &no) {
                return MemberSale{id, VipID, BillDate, points, biller, SumAmount, JfExchange, GetJfAmount, no, buys};
            };
            if (fresh) refuseUnmoved(refs, moved, 1);
            // The orders sold out go with the sale.
            QVariantList orders;
            for (const ReferencedLine &r : refs)
                if (r.kind == kind::VipOrder && !orders.contains(r.inter)) orders << r.inter;
            auto removeSoldOutOrders = [&](const QString &ids, const QVariantList &idValues) {
                c.Execute(QStringLiteral("delete from ICOrderEntry e where e.FInterID in (%1) "
                                         "and coalesce(e.FQty, 0) = coalesce(e.FSaleQty, 0) and exists (select 1 from "
                                         "ICOrder o where o.FInterID = e.FInterID and o.FTranType = 21)")
                              .arg(ids),
                          idValues);
                c.Execute(QStringLiteral("delete from ICOrder o where o.FTranType = 21 and o.FInterID in (%1) "
                                         "and not exists (select 1 from ICOrderEntry e where e.FInterID = o.FInterID)")
                              .arg(ids),
                          idValues);
            };
            if (fresh && AutoDelRefBill && !orders.isEmpty()) {
                QStringList marks;
                for (qsizetype i = 0; i < orders.size(); ++i) marks << QStringLiteral("?");
                removeSoldOutOrders(marks.join(QStringLiteral(", ")), orders);
            }
            // The rows are read from their JSON before the id and number are
            // drawn (the draw waits on them), so the counter rows are held
            // for the inserts only.
            QString sources, ready;
            QVariantList values;
            QStringList inserts, sold;
            int part = 0;
            for (const RowBatch *batch : {&rows.lines, &giftLines, &rows.sizes}) {
                if (batch->rows.isEmpty()) continue;
                ++part;
                const QString source = QStringLiteral("s%1").arg(part);
                if (batch != &rows.sizes)
                    sold << QStringLiteral("select FItemID, FUnitCost from %1").arg(source);
                sources += source + QStringLiteral(" as materialized (select * from jsonb_populate_recordset(null::%1, ?::jsonb)), ")
                                        .arg(batch->table);
                ready += (ready.isEmpty() ? QString() : QStringLiteral(" + ")) + QStringLiteral("(select count(*) from %1)").arg(source);
                values << batch->json();
                inserts << QStringLiteral(", w%1 as (").arg(part)
                               + batch->insertFrom(source, QStringLiteral("d.id"), QStringLiteral("d, ")) + QLatin1Char(')');
            }
            QString ids;
            if (fresh) {
                ids = saleNumbering(BillDate, BillNoBegChar, values);
                if (!ready.isEmpty()) ids = QStringLiteral("select * from (") + ids + QStringLiteral(") x where ") + ready + QStringLiteral(" >= 0");
            } else {
                ids = QStringLiteral("select ?::integer as id, ?::varchar as no");
                values << interId << billNo;
            }

            // 4. The header, the lines and their size rows, in one statement.
            QString sql = QStringLiteral("with ") + sources + QStringLiteral("d as materialized (") + ids + QStringLiteral(
                "), h as (insert into ICStockBill (FInterID, FTranType, FDate, FOutStockID, FBillerID, FYear, FPeriod, "
                "FSysTime, FVipID, FBillNo, FGetCash, FBzkBillAmount, FSumQty, FSumAmount, FSumRetailAmount, "
                "FSumZkAmount, FGetDyq, FGetBlank, FSumCost, FSumProfit, FSumOddMent, FRemark, FClassName, "
                "FSettleID, FQkAmount, FOrgaID, FGetAmount, FChange, FSumJf, FSeason, FMonth, FJfExchange, "
                "FGetJfAmount, FMachine, FPosGetMoney, FGetQk, FPrintTimes, FDeleted, FCheckerID) "
                "values ((select id from d), 99, ?, ?, ?, ?, ?, localtimestamp(0), ?, (select no from d), ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0))");
            values << BillDate << StockID << BillerID << BillDate.year() << BillDate.month() << VipID
                   << saleValue(GetCash) << saleValue(sale.amount) << saleValue(sumQty) << saleValue(SumAmount)
                   << saleValue(sumRetail) << saleValue(sale.discount + OddMent) << saleValue(GetDyq)
                   << saleValue(GetBlank) << saleValue(sumCost) << saleValue(SumAmount - sumCost)
                   << saleValue(OddMent) << BillRemark << ClassName << (QkAmount.isZero() ? 0 : 1)
                   << saleValue(QkAmount) << VipID << saleValue(GetAmount) << saleValue(ChangeAmount)
                   << saleValue(points) << seasonText(BillDate) << monthText(BillDate) << saleValue(JfExchange)
                   << saleValue(GetJfAmount) << Machine << posGetMoney << saleValue(GetQk) << printTimes;
            sql += inserts.join(QString());
            if (fresh && VipID > 0)
                sql += QStringLiteral(", ") + memberSaleParts(memberSale(0, QString()), AmountBogusToVip, values);
            // Under average costing a line taken at a unit cost the month's
            // price no longer has, of a product whose receipt waits for its
            // costing, or of one a costing is at (zq_SaleCostMarks) is
            // marked for the server's costing worker: it then stands at the price as
            // the whole month costed again gives it.
            if (!sold.isEmpty()) {
                sql += QStringLiteral(
                           ", m as (insert into t_icitem_cost_wait (FItemID, FInterID, FMoves) "
                           "select x.item, d.id, 0 from d, "
                           "(select array_agg(s.FItemID) as items, array_agg(s.FUnitCost) as costs from (%1) s) a, "
                           "zq_SaleCostMarks(a.items, a.costs, ?, ?) x(item) "
                           "returning 1)")
                           .arg(sold.join(QStringLiteral(" union all ")));
                values << BillDate.year() << BillDate.month();
            }
            if (fresh) {
                sql += QStringLiteral(", k as (insert into zq_SaveKey (FKey, FKind, FInterID, FBillNo) "
                                      "select ?::uuid, 99, id, no from d)");
                values << c.saveKeyForStatement();
            } else {
                c.markSave(kind::CounterSale, interId, billNo);
            }
            sql += sold.isEmpty() ? QStringLiteral(" select id, no, 0 as marked from d")
                                  : QStringLiteral(" select id, no, (select count(*) from m) as marked from d");
            auto written = fresh ? transaction.commitWith(sql, values, saleReread()) : c.OpenRecordset(sql, values);
            interId = written->value(0).toInt();
            billNo = written->value(1).toString();

            // 5. The member: purchases, points and the journal.
            if (VipID > 0 && !fresh) applyMemberSale(c, memberSale(interId, billNo), AmountBogusToVip);

            // 6. A changed sale: the lent and order lines sold from, the
            // orders sold out, and the cost chain after it.
            if (!fresh) {
                if (!refs.isEmpty()) moveReferencedQty(c, interId, QStringLiteral("FSaleQty"), true, 1);
                if (AutoDelRefBill && !orders.isEmpty())
                    removeSoldOutOrders(QStringLiteral("select FRefInterID from ICStockBillEntry "
                                                       "where FInterID = ? and FRefTranType = 21"),
                                        {interId});
                PublicData().RecacuSptjd(c, interId);
            }
            if (transaction.recovered()) m_recoveredBillNo = billNo;
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    BillData.reset();
    return interId;
}

void PosData::DeleteBill(int /*TranType*/, int InterID, db::Connection *Cn, bool DoBlankOut)
{
    try {
        removeStockBill(Cn, InterID, DoBlankOut, saleRemoval());
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
}

void PosData::UnblankOut(int InterID) { restoreStockBill(InterID, saleRemoval()); }

namespace {

StockBillList saleList(bool detail)
{
    StockBillList list;
    list.head = QStringLiteral(
                    "t1.FInterID, t1.FDate, t1.FBillNo, coalesce(t11.FVipNo, '') || coalesce(t11.FOwner, '') as FVipCard, "
                    "t1.FSysTime, t1.FSumAmount, t9.FUserName as FBiller, t1.FSumRetailAmount, t1.FSumQty, ")
                + (detail ? QStringLiteral("t5.FName as FSaler, ") : QString())
                + QStringLiteral("t10.FUserName as FChecker, t1.FRemark, t1.FGetCash, t1.FGetDyq, t1.FGetBlank, "
                                 "t1.FQkAmount, %1 t4.FName as FStockName, t1.FMachine, ")
                      .arg(moduleState().userSeesProfit
                               ? QStringLiteral("t1.FSumCost as FCost, t1.FSumProfit as FProfit,")
                               : QStringLiteral("null::numeric as FCost, null::numeric as FProfit,"));
    list.joins = QStringLiteral("left join t_Stock t4 on t4.FItemID = t1.FOutStockID "
                                "left join t_Emp t5 on t5.FItemID = a2.FSalerID "
                                "left join Vip t11 on t11.FVipID = t1.FVipID");
    list.groupBy = QStringLiteral(", t4.FName, t11.FVipNo, t11.FOwner");
    list.limits = listLimits(QStringLiteral("t4.FItemID = ?"));
    list.order = QStringLiteral("t1.FDate desc, t1.FBillNo desc");
    return list;
}

}  // namespace

db::RecordsetPtr PosData::GetBillList(int /*TranType*/, const db::Condition &strFilter)
{
    return listStockBills(kind::CounterSale, saleList(true), strFilter, true);
}

db::RecordsetPtr PosData::GetBillList_Simple(int /*TranType*/, const db::Condition &strFilter)
{
    return listStockBills(kind::CounterSale, saleList(false), strFilter, false);
}

db::RecordsetPtr newGiftRecordset()
{
    auto rs = std::make_shared<db::Recordset>();
    auto f = rs->Fields();
    f.Append(QStringLiteral("FItemID"), db::DataType::Integer);
    f.Append(QStringLiteral("FColor"), db::DataType::VarChar, 255);
    f.Append(QStringLiteral("FSizeID"), db::DataType::Integer);
    f.Append(QStringLiteral("FUnitCost"), db::DataType::Currency);
    f.Append(QStringLiteral("FRetailPrice"), db::DataType::Currency);
    f.Append(QStringLiteral("FQty"), db::DataType::Integer);
    f.Append(QStringLiteral("FMemo"), db::DataType::VarChar, 255);
    rs->Open();
    return rs;
}

db::RecordsetPtr PosData::GetPosBill(int BillID)
{
    return openList(
        QStringLiteral(
            "select t1.FInterID, t1.FDate as FBillDate, null as FDate, t1.FBillNo, "
            "t11.FVipNo || ' ' || t11.FOwner as FVipCard, t1.FPrintTimes, t1.FSysTime, t2.FQty, t2.FPrice, t2.FAmount, "
            "t5.FName as FSaler, case coalesce(t3.FJfFactor, 0) when 0 then 1 else t3.FJfFactor end as FJfFactor, "
            "t3.FName, t1.FRemark, t1.FDeleted, t12.FColor, t13.FName as FSize, t2.FRtnQty, t2.FSaleQty, "
            "t3.FProductNo, t3.FUnit, t2.FZkRate, t2.FRetailPrice, t2.FRetailAmount, t2.FPreSend, "
            "t9.FUserName as FBiller, t10.FUserName as FChecker, t4.FName as FStockname, t2.FItemID, t12.FSizeID, "
            "t3.FSizeID as FSizeGroupID, t3.FRetailPrice_2 as FSalePrice, t2.FSdyh, t2.FUnitCost, t2.FSalerID, "
            "t1.FPhone, t1.FOwner, t11.FVipNo, t1.FVipID as FVipId, t2.FRefInterID, t2.FRefEntryID, t1.FClassName, "
            "t4.FItemID as FStockID, t1.FMachine, t2.FMemo, t2.FRefTranType, "
            // Lines of the gift list are stored as gifts with their memo; a
            // line ticked as a gift in the grid has none.
            "case when coalesce(t2.FPreSend, 0) <> 0 and coalesce(t2.FMemo, '') <> '' then 1 else 0 end as FGiftListRow "
            "from ICStockBill t1 "
            "join ICStockBillEntry t2 on t2.FInterID = t1.FInterID "
            "left join t_ICItem t3 on t3.FItemID = t2.FItemID "
            "join t_Stock t4 on t4.FItemID = t1.FOutStockID "
            "left join t_Emp t5 on t5.FItemID = t2.FSalerID "
            "left join t_User t9 on t9.FUserID = t1.FBillerID "
            "left join t_User t10 on t10.FUserID = t1.FCheckerID "
            "left join Vip t11 on t11.FVipID = t1.FVipID "
            "join ICStockBillEntry_1 t12 on t12.FInterID = t2.FInterID and t12.FRowKey = t2.FRowKey "
            "left join t_Size t13 on t13.FItemID = t12.FSizeID "
            "where t1.FInterID = ? and t1.FTranType = 99 order by t2.FEntryID, t2.FRowKey collate \"C\""),
        {BillID});
}

}  // namespace zq::billdata
