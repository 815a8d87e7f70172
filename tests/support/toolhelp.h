#pragma once
// A program tool asked for its help as a user asks on a console: no
// display, so a tool that opens its window instead fails at once.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zqtest {

struct ToolHelp {
    int code = -1;     // -1: did not start, crashed or did not end
    QString out;       // standard output
    QString err;       // standard error
};

inline ToolHelp askForHelp(const QString &program, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(30000)) return {};
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    ToolHelp h;
    h.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    h.out = QString::fromUtf8(p.readAllStandardOutput());
    h.err = QString::fromUtf8(p.readAllStandardError());
    return h;
}

}  // namespace zqtest
