/*
 * Builds the about box in code and fills it during construction. The constructor lays out six
 * labels and then calls Form_Load, which takes the program file's time, the program version and
 * the account set's version row, in that order. One try block covers the three steps, so an
 * account set that cannot be read still leaves the file time and the program version on show.
 */
#include "app/frmAbout.h"

#include "app/module1.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QSysInfo>
#include <QVBoxLayout>

namespace zq::app {

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于本系统"));
    auto make = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblDate = make("lblDate", QStringLiteral("编译时间："));
    lblVer = make("lblVer", QStringLiteral("程序版本："));
    lblDbVer = make("lblDbVer", QStringLiteral("数据库版本："));
    auto *label1 = make("Label1", QStringLiteral("适用于：") + QSysInfo::prettyProductName());
    auto *warning = make("Label2", QStringLiteral("警告：本程序受著作权法和国际条约保护。未经许可，"
                                                  "不得复制、传播本程序的全部或部分，违者将依法追究责任。"));
    warning->setWordWrap(true);
    auto *owner = make("Label3", QStringLiteral("本系统由开发者开发并拥有全部权利。"));
    auto *box = new QVBoxLayout(this);
    for (QLabel *l : {lblVer, lblDbVer, lblDate, label1, warning, owner}) box->addWidget(l);
    Form_Load();
}

void frmAbout::Form_Load()
{
    try {
        const QString program = QCoreApplication::applicationFilePath();
        const QFileInfo exe(program);
        if (!exe.exists()) zq::raise(QStringLiteral("找不到文件“") + program + QStringLiteral("”。"));
        // General date: the time is left out at exactly midnight.
        const QDateTime written = exe.lastModified();
        const QTime time = written.time();
        QString when = written.date().toString(QString::fromLatin1(ShortDateFormat));
        // The time is rebuilt without its milliseconds, so a file stamped 00:00:00.450 still
        // counts as midnight and shows the date alone, while 00:00:01 shows the time too.
        if (QTime(time.hour(), time.minute(), time.second()) != QTime(0, 0))
            when += QLatin1Char(' ') + time.toString(QString::fromLatin1(TimeFormat));
        lblDate->setText(QStringLiteral("编译时间：") + when);

        const QStringList v = ProgramVersion().split(QLatin1Char('.'));
        QStringList shown;
        // Three numbers come out whatever the version text holds: a part that is missing or not a
        // number becomes 0 and a fourth is dropped, so "5.2" shows as "5.2.0".
        for (int i = 0; i < 3; ++i) shown << QString::number(v.value(i).toInt());
        lblVer->setText(QStringLiteral("当前版本：") + shown.join(QLatin1Char('.')));

        db::Recordset rs;
        rs.Open(QStringLiteral("select FValue from t_systemprofile where FKey='Ver'"), GetConnString());
        // No row, or an empty value, is not an error: the label keeps its design text.
        if (!rs.Eof() && !rs["FValue"].toString().isEmpty())
            lblDbVer->setText(QStringLiteral("数据库版本：") + rs["FValue"].toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmAbout::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    // Labels pass their clicks on to the window: only the free surface closes it.
    if (qobject_cast<QLabel *>(childAt(event->position().toPoint()))) return;
    // Over the free surface childAt gives null, which the cast passes through, so the button is
    // looked at only there; a right click leaves the window open.
    if (event->button() == Qt::LeftButton) accept();
}

}  // namespace zq::app
