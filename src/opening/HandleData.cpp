#include "opening/HandleData.h"

#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"
#include "opening/module.h"

namespace zq::opening {

namespace {

// The close and the reopen lock the opening data against every save, so
// they run whole or not at all; a lock met on the way runs it again.
void runWhole(const QString &statement)
{
    try {
        retryOnLock([&] {
            db::Connection cn(GetConnString());
            db::Transaction t(cn);
            cn.Execute(statement);
            t.markSave();
            t.commit();
        });
    } catch (const Error &e) {
        raise(e.description());
    }
}

// Whoever calls, by window or by program id, needs the initialisation right.
void requireInitRight()
{
    const QString named = QString::fromUtf8(common::kNamedNoRight);
    common::CheckRight(GetConnString(), GetUserID(), QStringLiteral("707"), true, {named, named});
}

}  // namespace

void HandleData::CloseInit()
{
    requireInitRight();
    runWhole(QStringLiteral("select zq_CloseInit()"));
}

void HandleData::ReturnInit()
{
    requireInitRight();
    runWhole(QStringLiteral("select zq_ReopenInit()"));
}

}  // namespace zq::opening
