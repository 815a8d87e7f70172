#include "salereport/salewindows.h"
#include "common/money.h"

#include "outside/conditionbuilder.h"
#include "salereport/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::salereport::Internal {

namespace {
const QString allStores = QStringLiteral("(全部)");
}

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list) out << QString::fromUtf8(t);
    return out;
}

QComboBox *storeBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void fillStores(QComboBox *box) { box->addItems(saleModule().storeChoices(allStores)); }

QString chosenStore(const QComboBox *box)
{
    const QString text = box->currentText().trimmed();
    return text == allStores ? QString() : text;
}

outside::ConditionBuilder *newConditionBuilder(QWidget *parent, const char *name)
{
    auto *f = new outside::ConditionBuilder;
    f->setObjectName(QString::fromLatin1(name));
    QObject::connect(f, &outside::ConditionBuilder::ShowMessage, parent,
                     [](const QString &text, int style) { ui::MsgBox(text, style); });
    return f;
}

void restoreIndex(QComboBox *box, const QString &prefix, const char *suffix)
{
    bool ok = false;
    const int i = saleModule().criteriaSetting(prefix, suffix, QStringLiteral("0"), saleSection()).toInt(&ok);
    box->setCurrentIndex(ok && i >= 0 && i < box->count() ? i : -1);
}

void keepIndex(const QComboBox *box, const QString &prefix, const char *suffix)
{
    saleModule().keepCriteria(prefix, suffix, QString::number(box->currentIndex()), saleSection());
}

QLabel *panelLabel(QWidget *panel, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), panel);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QString amountText(Currency v) { return common::moneyText(v); }

void writePriceAndRate(ui::FlexGrid &grid, int row, int colPrice, int colRate, const FigureSums &s, bool withCost)
{
    if (!s.qty.isZero()) grid.setTextMatrix(row, colPrice, amountText(s.amount / s.qty));
    if (withCost && !s.amount.isZero())
        grid.setTextMatrix(row, colRate, ((s.amount - s.cost) * Currency(100) / s.amount).toString(2) + QLatin1Char('%'));
}

GroupingCriteria layGroupingCriteria(QDialog *dialog, const QString &name, const QString &caption,
                                     const char *filterName, const QString &total1Label, const QString &total2Label)
{
    GroupingCriteria c;
    c.tabs = new QTabWidget(dialog);
    c.tabs->setObjectName(QStringLiteral("SSTab1"));
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    c.fromDate = reportframe::criteriaDateBox(basic, "txtFromDate");
    c.toDate = reportframe::criteriaDateBox(basic, "txtToDate");
    c.fromDate->setDate(QDate::currentDate());
    c.toDate->setDate(QDate::currentDate());
    c.stock = storeBox(basic, "txtStock");
    c.total1 = new QComboBox(basic);
    c.total1->setObjectName(QStringLiteral("cmbTotal1"));
    c.total2 = new QComboBox(basic);
    c.total2->setObjectName(QStringLiteral("cmbTotal2"));
    form->addRow(QStringLiteral("起始日期："), c.fromDate);
    form->addRow(QStringLiteral("截止日期："), c.toDate);
    form->addRow(QStringLiteral("专卖店："), c.stock);
    form->addRow(total1Label, c.total1);
    form->addRow(total2Label, c.total2);
    c.tabs->addTab(basic, QStringLiteral("基本条件"));
    c.filter = newConditionBuilder(dialog, filterName);
    c.tabs->addTab(c.filter, QStringLiteral("高级条件"));
    auto *content = new QVBoxLayout;
    content->addWidget(c.tabs);
    c.buttons = reportframe::setUpCriteriaDialog(dialog, name, caption, content);
    return c;
}

}  // namespace zq::salereport::Internal
