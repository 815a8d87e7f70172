#include "archive/frmPwd.h"

#include "core/error.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/msgbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::archive {

frmPwd::frmPwd(Library &library, QWidget *parent) : QDialog(parent), m_lib(&library), m_txtPwd(new QLineEdit)
{
    build(QStringLiteral("确定"));
}

frmPwd::frmPwd(const QString &connString, const QString &key, const QString &okCaption, QWidget *parent)
    : QDialog(parent), m_connString(connString), m_key(key), m_txtPwd(new QLineEdit)
{
    build(okCaption);
}

void frmPwd::build(const QString &okCaption)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("输入通行密码："));
    label->setStyleSheet(QStringLiteral("color: red; font-family: 宋体; font-size: 15pt"));
    layout->addWidget(label);
    m_txtPwd->setEchoMode(QLineEdit::Password);   // never shown
    m_txtPwd->setStyleSheet(QStringLiteral("font-family: 宋体; font-size: 14.25pt; font-weight: bold"));
    layout->addWidget(m_txtPwd);
    auto *cmdOK = new QPushButton(okCaption);
    cmdOK->setObjectName(QStringLiteral("cmdOk"));
    cmdOK->setDefault(true);
    layout->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &frmPwd::confirm);
    connect(m_txtPwd, &QLineEdit::returnPressed, this, &frmPwd::confirm);
}

void frmPwd::confirm()
{
    try {
        m_isOk = CheckPassCode(m_lib ? m_lib->connString : m_connString, m_txtPwd->text(), m_key);
        accept();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmPwd::StorePassCode(const QString &connString, const QString &plain, const QString &key)
{
    // The hash is binary; the text column keeps it in base 64.
    const QString hash = QString::fromLatin1(crypto::hashPassword(plain).toBase64());
    db::Connection cn(connString);
    db::Transaction tx(cn);
    if (cn.Execute(QStringLiteral("update t_SystemProfile set FValue = ? where lower(FKey) = ?"), {hash, key.toLower()}) == 0)
        cn.Execute(QStringLiteral("insert into t_SystemProfile (FKey, FValue) values (?, ?)"), {key, hash});
    tx.markSave();
    tx.commit();
}

bool frmPwd::CheckPassCode(const QString &connString, const QString &plain, const QString &key)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_SystemProfile where lower(FKey) = ?"), connString, {key.toLower()});
    if (rs.Eof()) return false;
    const QVariant stored = rs.value(0);
    return crypto::verifyPassword(plain, stored.isNull() ? QByteArray() : QByteArray::fromBase64(stored.toString().toLatin1()));
}

}  // namespace zq::archive
