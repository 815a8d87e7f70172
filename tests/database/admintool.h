#pragma once
// zqadmin run as a user runs it: its arguments, what is typed at it, and
// its exit code with what it printed. A tool that does not start, or is
// still running after three minutes, counts as code -1.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zqtest {

struct AdminRun {
    int code = -1;
    QString output;
};

// `output` is standard error alone, or with `merged` both channels.
inline AdminRun runZqAdmin(const QStringList &args, const QByteArray &input,
                           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                           bool merged = false)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (merged) p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ZQADMIN_PATH), args);
    if (!p.waitForStarted(30000)) return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    const QByteArray printed = merged ? p.readAll() : p.readAllStandardError();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(printed)};
}

}  // namespace zqtest
