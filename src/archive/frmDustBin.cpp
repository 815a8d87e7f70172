#include "archive/frmDustBin.h"

#include "archive/library.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::archive {

frmDustBin::frmDustBin(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setWindowTitle(QStringLiteral("垃圾桶"));
    auto *layout = new QVBoxLayout(this);
    Flex = new ui::FlexGrid(this);
    Flex->setRows(1);
    Flex->setCols(3);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    const QStringList keys = {QStringLiteral("FItemID"), QStringLiteral("FNumber"), QStringLiteral("FName")};
    const QStringList captions = {QStringLiteral("ID"), QStringLiteral("代码"), QStringLiteral("名称")};
    for (int c = 0; c < 3; ++c) {
        Flex->setColKey(c, keys[c]);
        Flex->setTextMatrix(0, c, captions[c]);
    }
    Flex->setColHidden(0, true);
    layout->addWidget(Flex);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *restore = buttons->addButton(QStringLiteral("恢复"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(restore, &QPushButton::clicked, this, &frmDustBin::cmdRestore_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void frmDustBin::init(int itemClassID)
{
    m_itemClassId = itemClassID;
    fill();
}

void frmDustBin::fill()
{
    try {
        Flex->setRows(1);
        db::Connection cn(m_lib.connString);
        const QString table = classTableOf(cn, m_itemClassId);
        auto rs = cn.OpenRecordset(QStringLiteral("select t1.FItemID, t1.FNumber, t1.FName from t_Item t1 join %1 t2 "
                                                  "on t2.FItemID = t1.FItemID where t1.FItemClassID = ? and "
                                                  "(coalesce(t2.FDel, 0) = 1 or coalesce(t1.FDeleted, 0) = 1) "
                                                  "order by t1.FNumber")
                                       .arg(table),
                                   {m_itemClassId});
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            Flex->setTextMatrix(row, 0, rs->value(QStringLiteral("FItemID")).toString());
            Flex->setTextMatrix(row, 1, rs->value(QStringLiteral("FNumber")).toString());
            Flex->setTextMatrix(row, 2, rs->value(QStringLiteral("FName")).toString());
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDustBin::cmdRestore_Click()
{
    const int row = Flex->Row();
    if (row < 1) return;
    try {
        const int id = Flex->TextMatrix(row, 0).toInt();
        db::Connection cn(m_lib.connString);
        const QString table = classTableOf(cn, m_itemClassId);
        db::Transaction tx(cn);
        cn.Execute(QStringLiteral("update t_Item set FDeleted = 0 where FItemID = ?"), {id});
        cn.Execute(QStringLiteral("update %1 set FDel = 0 where FItemID = ?").arg(table), {id});
        tx.commit();
        fill();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::archive
