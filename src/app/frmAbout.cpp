#include "app/frmAbout.h"

#include "app/appdata.h"
#include "app/module1.h"
#include "core/error.h"
#include "ui/msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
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
    lblVer = make("lblVer", QStringLiteral("程序版本："));
    lblDbVer = make("lblDbVer", QStringLiteral("数据库版本："));
    lblDate = make("lblDate", QStringLiteral("编译时间："));
    auto *label1 = make("Label1", QStringLiteral("适用于：Linux 桌面 (X11 / Wayland)"));
    auto *warning = make("Label2", QStringLiteral("警告：本程序受著作权法保护，未经许可不得复制、传播本程序的全部或部分。"));
    warning->setWordWrap(true);
    auto *box = new QVBoxLayout(this);
    for (QLabel *l : {lblVer, lblDbVer, lblDate, label1, warning}) box->addWidget(l);
    Form_Load();
}

void frmAbout::Form_Load()
{
    const QStringList v = ProgramVersion().split(QLatin1Char('.'));
    lblVer->setText(QStringLiteral("当前版本：") + v.mid(0, 3).join(QLatin1Char('.')));
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    lblDate->setText(QStringLiteral("编译时间：") + exe.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    try {
        const QString ver = data::systemProfileValue(GetConnString(), QStringLiteral("Ver"));
        if (!ver.isEmpty()) lblDbVer->setText(QStringLiteral("数据库版本：") + ver);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmAbout::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    accept();
}

}  // namespace zq::app
