#include "archive/frmPaste.h"

#include "archive/condition.h"
#include "archive/genpinyin.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/shortcode.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace zq::archive {

frmPaste::frmPaste(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmPaste"));
    setWindowTitle(QStringLiteral("复制商品"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    txtCopyItem = new QLineEdit(this);
    txtCopyItem->setObjectName(QStringLiteral("txtCopyItem"));
    txtCopyItem->setEnabled(false);
    txtOldBegChar = new QLineEdit(this);
    txtOldBegChar->setObjectName(QStringLiteral("txtOldBegChar"));
    txtNewBegChar = new QLineEdit(this);
    txtNewBegChar->setObjectName(QStringLiteral("txtNewBegChar"));
    cmdCopy = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: blue"));
        return l;
    };
    auto *form = new QFormLayout;
    form->addRow(label(QStringLiteral("复制源名称：")), txtCopyItem);
    form->addRow(label(QStringLiteral("去掉复制源名称前面的文字个数：")), txtOldBegChar);
    form->addRow(label(QStringLiteral("复制目标名称前面添加文字内容：")), txtNewBegChar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(460, 160)));
    if (parent) move(parent->geometry().center() - rect().center());

    connect(cmdCopy, &QPushButton::clicked, this, &frmPaste::cmdCopy_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPaste::cmdExit_Click);
}

frmPaste::frmPaste(QWidget *parent) : frmPaste(commonLibrary(), parent) {}

void frmPaste::init(int itemClassID, int CopyItemID, int PasteItemID)
{
    m_itemClassId = itemClassID;
    m_copyId = CopyItemID;
    m_pasteId = PasteItemID;
    m_loaded = false;
}

void frmPaste::showEvent(QShowEvent *event)
{
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

void frmPaste::Form_Load()
{
    m_loaded = true;
    try {
        db::Recordset rs;
        m_lib.guarded([&] {
            rs.Open(QStringLiteral("select FNumber, FName from t_Item where FItemID = ?"), m_lib.connString, {m_copyId});
        });
        if (rs.Eof()) {
            ui::MsgBox(QStringLiteral("复制项目已经被删除！"), ui::mb::Information);
            cmdCopy->setEnabled(false);
            return;
        }
        txtCopyItem->setText(rs["FNumber"].toString() + QStringLiteral("   ") + rs["FName"].toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

int frmPaste::leadingNumber(const QString &text)
{
    const double n = vb::Val(text);
    if (!std::isfinite(n) || n <= 0) return 0;
    return n >= INT_MAX ? INT_MAX : int(n);   // a fraction counts its whole characters
}

QString frmPaste::selfDefineFields(const QString &connString)
{
    QString list;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FFieldName from t_ItemDetail where FItemClassID = 4 and "
                           "(FSystem = 0 or left(FFieldName, 7) = 'FPrice_') order by FFieldID, FInterID"),
            connString);
    for (; !rs.Eof(); rs.MoveNext()) list += QLatin1Char(',') + rs["FFieldName"].toString().trimmed();
    return list;
}

void frmPaste::cmdCopy_Click()
{
    ui::WaitCursor wait;
    try {
        db::Connection cn(m_lib.connString);
        cn.setCommandTimeout(0);
        const QString fields = selfDefineFields(m_lib.connString);
        const int drop = leadingNumber(txtOldBegChar->text());
        const QString front = txtNewBegChar->text();
        m_lib.guarded([&] {
            db::Transaction tx(cn);
            QVariantList ids;
            auto rs = cn.OpenRecordset(QStringLiteral("select * from Sp_CopyItem(?, ?, ?, cast(? as varchar), "
                                                      "cast(? as varchar)) as t(FItemID)"),
                                       {m_copyId, m_pasteId, drop, front, fields});
            for (; !rs->Eof(); rs->MoveNext()) ids << rs->value(QStringLiteral("FItemID")).toInt();
            // The copies stand in another group, and renamed ones need codes
            // made from their new names.
            auto target = cn.OpenRecordset(QStringLiteral("select FNumber from t_Item where FItemID = ?"), {m_pasteId});
            if (!target->Eof())
                ItemData(m_lib).updateGroupPaths(
                    cn, 4, {GroupPathScope::Subtree, 0, target->value(QStringLiteral("FNumber")).toString() + QLatin1Char('.')});
            if (drop > 0 || !front.isEmpty()) refreshProductShortCodes(cn, ids);
            tx.markSave();
            tx.commit();
            m_copied = int(ids.size());
        });
        wait.restore();
        m_isOk = true;
        ui::MsgBox(m_copied > 0 ? QStringLiteral("复制项目成功!") : QStringLiteral("复制源分类下没有可复制的商品！"),
                   ui::mb::Information);
        accept();
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

void frmPaste::cmdExit_Click() { reject(); }

}  // namespace zq::archive
