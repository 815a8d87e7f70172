#include "opening/HandleData.h"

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
            t.commit();
        });
    } catch (const Error &e) {
        raise(e.description());
    }
}

}  // namespace

void HandleData::CloseInit() { runWhole(QStringLiteral("select zq_CloseInit()")); }

void HandleData::ReturnInit() { runWhole(QStringLiteral("select zq_ReopenInit()")); }

}  // namespace zq::opening
