#pragma once
// What differs between the builds of the archive library that share this
// data layer: the numbering of new codes, the refusal text of a rights check,
// the error numbers the data members raise and the group path form.

#include "core/error.h"

#include <QString>

namespace zq::archive {

struct NumberingRules {
    QString firstTopCode = QStringLiteral("01");       // first code of a class
    QString firstChildSegment = QStringLiteral("0001"); // first child under a group: parent + "." + this
};

struct Options {
    NumberingRules numbering;
    // Refusal of CheckRight (missing grant row or "0").
    QString refusal = QStringLiteral("禁止操作！");
    qint64 refusalNumber = err::DataLayer;
    // Failures of the data members; the record update has its own number.
    qint64 dataError = err::DataLayer;
    qint64 updateError = err::RecordUpdate;
    // Between a group's code and name in FGroup1..FGroup3.
    QString groupPathSeparator = QStringLiteral(" ");
    // Per-user settings application of the archive lists.
    QString settingsApp = QStringLiteral("ZqSyJxc");
};

// The common build (XQDItemGy).
inline Options commonOptions() { return Options{}; }

}  // namespace zq::archive
