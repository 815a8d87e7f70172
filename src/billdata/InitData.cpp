/*
 * Closes and reopens opening balances through stored procedures, and rewrites the opening partner
 * balances of one class. Every change gets its own connection and transaction inside a retry, so a
 * lock error repeats it whole. The stock methods and CloseWLInit work on the string handed in,
 * while SaveInitWLData and the cash methods use the stored one, which must be set before them.
 */
#include "billdata/InitData.h"

#include "billdata/module.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

// Runs one procedure in a transaction of its own; lock errors run it again,
// other errors reach the caller with their description.
void runClose(const QString &connString, const QString &sql, const QVariantList &values = {})
{
    try {
        zq::retryOnLock([&] {
            db::Connection cn(connString);
            db::Transaction transaction(cn);
            cn.Execute(sql, values);
            transaction.markSave();
            transaction.commit();
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
}

}  // namespace

InitData::InitData(QObject *parent) : QObject(parent) {}

void InitData::CloseICInit(const QString &PromptString, int StartYear, int StartPeriod)
{
    runClose(PromptString, QStringLiteral("select zq_CloseICInit(?, ?)"), {StartYear, StartPeriod});
}

void InitData::UnCloseICInit(const QString &PromptString)
{
    runClose(PromptString, QStringLiteral("select zq_UnCloseICInit()"));
}

bool InitData::CloseWLInit(const QString &PromptString)
{
    runClose(PromptString, QStringLiteral("select zq_CloseWLInit()"));
    return true;
}

bool InitData::UnCloseWLInit(const QString &New_CnStr)
{
    // Stored before the procedure runs, so the new string stays in force even when the reopening
    // fails.
    SetConnString(New_CnStr);
    runClose(New_CnStr, QStringLiteral("select zq_UnCloseWLInit()"));
    return true;
}

void InitData::SaveInitWLData(int ItemClassID, const db::RecordsetPtr &rs)
{
    // The rows are copied out before the retry because reading moves the recordset on: a rerun
    // would find it at its end and insert nothing after the delete. A null or closed recordset
    // leaves the list empty, and the class ends with no opening balances.
    QList<QVariantList> rows;
    if (rs && rs->isOpen()) {
        for (; !rs->Eof(); rs->MoveNext())
            rows << QVariantList{ItemClassID, rs->Fields(QStringLiteral("FItemID")).Value(),
                                 rs->Fields(QStringLiteral("FAmount")).Value()};
    }
    try {
        zq::retryOnLock([&] {
            db::Connection cn(GetConnString());
            db::Transaction transaction(cn);
            cn.Execute(QStringLiteral("delete from WLInitData where FItemClassID = ?"), {ItemClassID});
            for (const QVariantList &row : rows)
                cn.Execute(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (?, ?, ?)"),
                           row);
            transaction.markSave();
            transaction.commit();
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
}

void InitData::CloseCashInit() { runClose(GetConnString(), QStringLiteral("select zq_CloseCashInit()")); }

void InitData::UnCloseCashInit() { runClose(GetConnString(), QStringLiteral("select zq_UnCloseCashInit()")); }

}  // namespace zq::billdata
