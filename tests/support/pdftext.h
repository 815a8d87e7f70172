#pragma once
// The text of a PDF as a reader finds and copies it (poppler's pdftotext,
// installed by scripts/setup): what a printout holds beyond its picture.

#include <QProcess>
#include <QString>

namespace zqtest {

// Empty when the file cannot be read; a missing pdftotext reads as such.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("(pdftotext failed: %1)").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace zqtest
