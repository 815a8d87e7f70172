#pragma once
// The server's costing worker: one process beside the program's own
// database server that costs what the saves marked (t_icitem_cost_wait) in
// every account set of the server, whatever became of the program that
// saved. scripts/server starts and stops it with the server.

#include "db/localserver.h"

#include <QString>

namespace zqadmin {

// The session name the worker's connections carry (with the work login
// zq_local): the server's own work, which its holder rules never end.
inline constexpr const char *CostWorkerName = "zq_costworker";

struct CostWorkerState {
    qint64 keeper = 0;   // the process that restarts it, 0 when none runs
    qint64 worker = 0;   // the process that costs, 0 when none runs now
};

// What runs beside `server` now.
CostWorkerState costWorkerState(const zq::db::LocalServer &server);
// Starts the worker (its keeper, which starts it again when it dies) when
// none runs beside `server`; `program` is this tool. Waits until it runs.
CostWorkerState startCostWorker(const zq::db::LocalServer &server, const QString &program);
// Stops the keeper and the worker, when they run.
void stopCostWorker(const zq::db::LocalServer &server);

// The keeper's own loop (zqadmin costworker): starts `program costworker
// --work` and again whenever it ends, until it is told to stop.
int runCostWorkerKeeper(const zq::db::LocalServer &server, const QString &program);
// The worker's own loop (zqadmin costworker --work).
int runCostWorker(const zq::db::LocalServer &server);

}  // namespace zqadmin
