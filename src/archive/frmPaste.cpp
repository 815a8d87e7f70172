#include "archive/frmPaste.h"

#include "archive/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::archive {

frmPaste::frmPaste(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setWindowTitle(QStringLiteral("整类粘贴商品"));
    auto *layout = new QVBoxLayout(this);
    lblCopy = new QLabel(this);
    layout->addWidget(lblCopy);
    auto *row = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(cmdOK);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, &frmPaste::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPaste::init(int itemClassID, int &CopyItemID, int PasteItemID)
{
    m_itemClassId = itemClassID;
    m_copyId = CopyItemID;
    m_pasteId = PasteItemID;
    QString text;
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FNumber, FName from t_Item where FItemID = ? and FItemClassID = ? and "
                               "coalesce(FDeleted, 0) = 0"),
                m_lib.connString, {m_copyId, m_itemClassId});
        if (!rs.Eof()) text = rs["FNumber"].toString() + QLatin1Char(' ') + rs["FName"].toString();
    } catch (const Error &e) {
        ui::showError(e);
    }
    const bool exists = !text.isEmpty();
    lblCopy->setText(exists ? text : QStringLiteral("复制项目已经被删除！"));
    cmdOK->setEnabled(exists);
}

QString frmPaste::copiedText() const { return lblCopy->text(); }
bool frmPaste::canPaste() const { return cmdOK->isEnabled(); }

void frmPaste::cmdOK_Click()
{
    try {
        db::Connection cn(m_lib.connString);
        cn.setCommandTimeout(0);
        retryOnLock([&] { cn.Execute(QStringLiteral("select Sp_CopyItem(?, ?)"), {m_copyId, m_pasteId}); });
        ui::MsgBox(QStringLiteral("复制项目成功!"), ui::mb::Information);
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::archive
