#pragma once
// The offline counter's download from the store's main account set (the
// source) into the counter's own account set (the target).
//
// The source is read in one read-only repeatable-read snapshot, the target
// written in one transaction: a failed run leaves the counter as it was,
// its time mark included. Archive records travel by class and code: the
// counter keeps its own ids, maps each code to them and inserts what it
// lacks under a new id (zq_NewItemID); id columns of copied rows carry the
// mapped ids, and a code the counter cannot map stops the run naming class
// and code. Rows are copied by column name (the columns both sets have);
// columns only the counter has keep their values.
//
// It is copyMasterData with the columns by name, the counter's own tables
// and the time mark.
//
// Stages: archive classes (every class the counter's own t_ItemClass names
// whose table is a class table, products, categories and sizes among
// them), product colours, barcodes (by FBarCode), members (by FVipNo; a
// member new to the counter gets zq_NewInterID(62)), users (by FUserName,
// the store mapped by code), settings, rights, receipt templates (by store
// code and kind), and the time mark.

#include "exchange/mastercopy.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace zq::exchange {

class OfflineDownload {
public:
    // `full`: every row of the source; else the rows changed since the
    // counter's time mark for this source (a NULL change time counts as
    // changed).
    OfflineDownload(QString sourceConnString, QString targetConnString, bool full);

    // Called as the run goes on (each stage, every few rows); the window
    // shows it and lets its events run. An exception thrown here ends the
    // run like any other failure.
    void setProgress(std::function<void(const DownloadStep &)> progress) { m_progress = std::move(progress); }

    // Runs the whole download; throws zq::Error, having changed nothing.
    void run();

    // The time mark the counter keeps for the source named by the
    // connection string: the source's time at the start of its last
    // completed download; 1900-01-01 when none.
    static QDateTime timeMark(const QString &targetConnString, const QString &sourceConnString);

private:
    QString m_source;
    QString m_target;
    bool m_full;
    std::function<void(const DownloadStep &)> m_progress;
};

}  // namespace zq::exchange
