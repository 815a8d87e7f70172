#include "archive/frmUpdateBatch.h"

#include "archive/condition.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace zq::archive {

frmUpdateBatch::frmUpdateBatch(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setWindowTitle(QStringLiteral("批量更新数据"));
    auto *form = new QFormLayout(this);
    cboField = new QComboBox(this);
    txtValue = new QLineEdit(this);
    chkListed = new QCheckBox(QStringLiteral("仅更新基础资料列表中显示的数据"), this);
    chkListed->setChecked(true);
    form->addRow(QStringLiteral("项目"), cboField);
    form->addRow(QStringLiteral("新值"), txtValue);
    form->addRow(chkListed);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmUpdateBatch::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void frmUpdateBatch::setItemClassID(int id)
{
    m_itemClassId = id;
    cboField->clear();
    try {
        db::Recordset rs;
        // Codes, names and references keep their own rules; plain fields only.
        rs.Open(QStringLiteral("select FFieldName, FFieldDesc, FDataType from t_ItemDetail where FItemClassID = ? and "
                               "coalesce(FRefItemClassID, 0) = 0 and lower(FFieldName) not in "
                               "('fitemid', 'fnumber', 'fname', 'fshopnumber') and FVisibleForEdit = 1 "
                               "order by FFieldID, FInterID"),
                m_lib.connString, {id});
        for (; !rs.Eof(); rs.MoveNext())
            cboField->addItem(rs["FFieldDesc"].toString(),
                              QStringList{rs["FFieldName"].toString().trimmed(), rs["FDataType"].toString().trimmed()});
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUpdateBatch::setChoice(const QString &fieldName, const QString &value, bool listedOnly)
{
    for (int i = 0; i < cboField->count(); ++i) {
        if (cboField->itemData(i).toStringList().value(0).compare(fieldName, Qt::CaseInsensitive) == 0)
            cboField->setCurrentIndex(i);
    }
    txtValue->setText(value);
    chkListed->setChecked(listedOnly);
}

void frmUpdateBatch::cmdOK_Click()
{
    try {
        const QStringList field = cboField->currentData().toStringList();
        if (field.isEmpty()) return;
        const QString column = sqlName(field.value(0));
        const QString type = field.value(1).toLower();
        const bool number = type == QLatin1String("decimal") || type.endsWith(QLatin1String("int"));
        Condition where{QStringLiteral("1=1"), {}};
        if (chkListed->isChecked()) {
            QString ids = m_ids ? m_ids() : QString();
            emit GetUpdateInterID(ids);
            QVariantList values;
            for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) values << id.trimmed().toInt();
            where = inList(QStringLiteral("FItemID"), values);
        }
        db::Connection cn(m_lib.connString);
        const QString table = classTableOf(cn, m_itemClassId);
        QVariantList values{number ? QVariant(QString::number(vb::Val(txtValue->text()), 'g', 15))
                                   : QVariant(txtValue->text())};
        values += where.values;
        retryOnLock([&] {
            cn.Execute(QStringLiteral("update %1 set %2 = %3, FEditTime = localtimestamp(0) where %4")
                           .arg(table, column, number ? QStringLiteral("cast(? as numeric)") : QStringLiteral("?"),
                                where.sql),
                       values);
        });
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::archive
