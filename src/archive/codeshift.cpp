#include "archive/codeshift.h"

#include "archive/library.h"
#include "archive/numbering.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QSet>

namespace zq::archive {

void shiftCodes(db::Connection &cn, int itemClassId, const QString &fromNumber, const QString &toNumber, int steps)
{
    const QString parent = parentCode(fromNumber);
    if (fromNumber.isEmpty() || parent != parentCode(toNumber))
        raise(QStringLiteral("要移位的商品代码必须位于同一级别下!"));
    const QString table = classTableOf(cn, itemClassId);

    int parentId = 0;
    if (!parent.isEmpty()) {
        auto p = cn.OpenRecordset(QStringLiteral("select FItemID from t_Item where FItemClassID = ? and FNumber = ?"),
                                  {itemClassId, parent});
        if (!p->Eof()) parentId = p->Fields(QStringLiteral("FItemID")).toInt();
    }
    // Groups keep their codes and their members' codes follow them, so a
    // run next to groups is not shifted. At the top level every class has
    // groups; only those inside the run count there.
    auto groups = parent.isEmpty()
                      ? cn.OpenRecordset(QStringLiteral("select 1 from t_Item where FItemClassID = ? and FDetail = 0 "
                                                        "and FParentID = 0 and FNumber collate \"C\" between ? and ?"),
                                         {itemClassId, fromNumber, toNumber})
                      : cn.OpenRecordset(QStringLiteral("select 1 from t_Item where FItemClassID = ? and FDetail = 0 "
                                                        "and FParentID = ?"),
                                         {itemClassId, parentId});
    if (!groups->Eof()) raise(QStringLiteral("要移位的代码段存在分类,移位失败!"));

    // The run: the parent's detail records between the two codes, the
    // highest first when moving up so no code passes over another.
    auto run = cn.OpenRecordset(QStringLiteral("select t.FItemID, t.FNumber from %1 t "
                                               "join t_Item i on i.FItemID = t.FItemID and i.FItemClassID = ? "
                                               "where i.FParentID = ? and t.FNumber collate \"C\" between ? and ? "
                                               "order by t.FNumber collate \"C\" %2")
                                    .arg(table, steps > 0 ? QStringLiteral("desc") : QStringLiteral("asc")),
                                {itemClassId, parentId, fromNumber, toNumber});
    struct Move {
        int id;
        QString from, to;
    };
    std::vector<Move> moves;
    QSet<QString> runCodes;
    for (; !run->Eof(); run->MoveNext()) {
        const QString code = run->Fields(QStringLiteral("FNumber")).toString();
        moves.push_back({run->Fields(QStringLiteral("FItemID")).toInt(), code, shiftedCode(code, steps)});
        runCodes.insert(code);
    }
    // A new code may land on the run's own old codes (they move away) but on
    // no other record of the class; the first one may not even land on its
    // own code (a shift of 0 steps).
    for (size_t n = 0; n < moves.size(); ++n) {
        auto taken = cn.OpenRecordset(
            QStringLiteral("select 1 from t_Item where FItemClassID = ? and FNumber = ?"), {itemClassId, moves[n].to});
        if (!taken->Eof() && (n == 0 || !runCodes.contains(moves[n].to)))
            throw Error(err::DuplicateCode, QStringLiteral("移位失败,移位后的代码“%1”重复！").arg(moves[n].to));
    }
    for (const Move &m : moves) {
        cn.Execute(QStringLiteral("update %1 set FNumber = ?, FEditTime = localtimestamp(0) where FItemID = ?").arg(table),
                   {m.to, m.id});
        cn.Execute(QStringLiteral("update t_Item set FNumber = ?, FEditTime = localtimestamp(0) where FItemID = ?"),
                   {m.to, m.id});
    }
}

MoveNumberPosition::MoveNumberPosition(Library &library, QObject *parent) : QObject(parent), m_library(library) {}
MoveNumberPosition::MoveNumberPosition(QObject *parent) : MoveNumberPosition(commonLibrary(), parent) {}

bool MoveNumberPosition::Move(int itemClassID, const QString &FromNumber, const QString &ToNumber, int InsertBits)
{
    retryOnLock([&] {
        db::Connection cn(m_library.connString);
        cn.setCommandTimeout(2400);
        db::Transaction tx(cn);
        shiftCodes(cn, itemClassID, FromNumber, ToNumber, InsertBits);
        tx.markSave();
        tx.commit();
    });
    return true;
}

}  // namespace zq::archive
