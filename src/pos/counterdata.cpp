#include "pos/counterdata.h"

#include "db/connection.h"

namespace zq::pos {

std::optional<PosPara> readPosPara(const QString &cn, int stockId, const QString &machine)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select * from PosParaSet where FStockID = ? and coalesce(FMachine, '') = ?"),
                              {stockId, machine});
    if (rs->Eof()) return std::nullopt;
    auto flag = [&](const char *name) { return rs->value(QLatin1String(name)).toInt() != 0; };
    PosPara p;
    p.autoNewRow = flag("FAutoNewRow");
    p.priceType = rs->value(QStringLiteral("FPriceType")).toInt();
    p.printStyle = rs->value(QStringLiteral("FPrintStyle")).toInt();
    p.printFmt1 = rs->value(QStringLiteral("FPrintFmt_1")).toString();
    p.printFmt2 = rs->value(QStringLiteral("FPrintFmt_2")).toString();
    p.muliPrint = flag("FMuliPrint");
    p.moneyBox = flag("FMoneyBox");
    p.useBlank = flag("FUseBlank");
    p.useDyq = flag("FUseDyq");
    return p;
}

void savePosPara(const QString &cn, int stockId, const QString &machine, const PosPara &p)
{
    db::Connection c(cn);
    db::Transaction t(c);
    c.Execute(QStringLiteral("delete from PosParaSet where FStockID = ? and coalesce(FMachine, '') = ?"), {stockId, machine});
    c.Execute(QStringLiteral("insert into PosParaSet (FStockID, FMachine, FPrintFmt_1, FPrintFmt_2, FPrintStyle, "
                             "FMuliPrint, FMoneyBox, FUseBlank, FUseDyq, FAutoNewRow, FPriceType) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {stockId, machine, p.printFmt1, p.printFmt2, p.printStyle, int(p.muliPrint), int(p.moneyBox),
               int(p.useBlank), int(p.useDyq), int(p.autoNewRow), p.priceType});
    t.commit();
}

QStringList storeNames(const QString &cn)
{
    db::Connection c(cn);
    QStringList out;
    for (auto rs = c.OpenRecordset(QStringLiteral("select FName from t_Stock order by FNumber")); !rs->Eof(); rs->MoveNext())
        out << rs->value(0).toString();
    return out;
}

QStringList receiptFormats(const QString &cn)
{
    db::Connection c(cn);
    QStringList out;
    for (auto rs = c.OpenRecordset(QStringLiteral("select FTDBillName from TDBill where FTranType = 99")); !rs->Eof();
         rs->MoveNext())
        out << rs->value(0).toString();
    return out;
}

std::optional<StoreRow> findStore(const QString &cn, const QString &name)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FItemID, coalesce(FBegChar, '') from t_Stock where FName = ?"), {name});
    if (rs->Eof()) return std::nullopt;
    return StoreRow{rs->value(0).toInt(), rs->value(1).toString()};
}

Currency readMaxOddMent(const QString &cn, int userId)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FMaxOddMent from t_User where FUserID = ?"), {userId});
    return rs->Eof() ? Currency() : Currency::fromVariant(rs->value(0));
}

QList<QPair<QString, QString>> readSystemProfile(const QString &cn)
{
    db::Connection c(cn);
    QList<QPair<QString, QString>> out;
    for (auto rs = c.OpenRecordset(QStringLiteral("select FKey, FValue from t_systemprofile")); !rs->Eof(); rs->MoveNext())
        out.append({rs->value(0).toString(), rs->value(1).toString()});
    return out;
}

Currency memberDebt(const QString &cn, int vipId)
{
    if (vipId <= 0) return {};
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FAmount from sp_VipQkBal(?)"), {vipId});
    return rs->Eof() ? Currency() : Currency::fromVariant(rs->value(0));
}

}  // namespace zq::pos
