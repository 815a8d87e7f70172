#include "archive/frmSearch.h"

#include "archive/condition.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/limits.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace zq::archive {

namespace {

// The typed text as a LIKE pattern that matches it anywhere, its own
// wildcards taken literally.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

}  // namespace

frmSearch::frmSearch(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setWindowTitle(QStringLiteral("搜索"));
    auto *form = new QFormLayout(this);
    cboField = new QComboBox(this);
    cboField->addItems({QStringLiteral("代码或名称"), QStringLiteral("代码"), QStringLiteral("名称"),
                        QStringLiteral("简码")});
    txtValue = new QLineEdit(this);
    form->addRow(QStringLiteral("查找"), cboField);
    form->addRow(QStringLiteral("内容"), txtValue);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmSearch::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

frmSearch::~frmSearch() = default;

void frmSearch::setCriteria(Field field, const QString &text)
{
    cboField->setCurrentIndex(field);
    txtValue->setText(text);
}

void frmSearch::cmdOK_Click()
{
    try {
        const QString text = txtValue->text().trimmed();
        const QString pattern = containsPattern(text);
        Condition where;
        switch (cboField->currentIndex()) {
        case ByNumber:
            where = {QStringLiteral("t2.FNumber ilike ?"), {pattern}};
            break;
        case ByName:
            where = {QStringLiteral("t2.FName ilike ?"), {pattern}};
            break;
        case ByShortCode:
            where = {QStringLiteral("t2.FQuickNum ilike ?"), {pattern}};
            break;
        default:
            where = {QStringLiteral("(t2.FNumber ilike ? or t2.FName ilike ? or t2.FQuickNum ilike ?)"),
                     {pattern, pattern, pattern}};
            break;
        }
        if (m_groupId != 0) {
            // Below the chosen group at any depth.
            where &= Condition{QStringLiteral("left(t2.FNumber, length(g.FNumber) + 1) = g.FNumber || '.'"), {}};
            where.sql = QStringLiteral("exists (select 1 from t_Item g where g.FItemID = ? and %1)").arg(where.sql);
            where.values.prepend(m_groupId);
        }
        where &= Condition{QStringLiteral("t1.FDetail = 1"), {}};
        if (m_itemClassId == 4) where &= GetBrandLimitSql(m_lib, true);
        ItemData data(m_lib);
        m_result = data.GetItemDetail(m_itemClassId, false, where, false, m_showStock, false);
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::archive
