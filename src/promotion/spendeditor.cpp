/*
 * Lets the user edit the steps of a spend-and-get scheme in a grid, with two radio buttons for how
 * the given amount is used. load fills the page from LoadSpendAndGet, and save collects the grid
 * rows into a SpendScheme for SaveSpendAndGet, which does the checking and storing.
 */
#include "promotion/spendeditor.h"

#include "ui/flexgrid.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::promotion {

using ui::FlexGrid;

SpendEditor::SpendEditor(const QString &connString, QComboBox *store, QWidget *parent)
    : SchemeEditor(Kind::SpendAndGet, "促销截止日期：", connString, store, parent)
{
    QVBoxLayout *v = page();
    FlexCxStyle2 = new FlexGrid(this);
    FlexCxStyle2->setObjectName(QStringLiteral("FlexCxStyle2"));
    v->addWidget(FlexCxStyle2, 1);
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame3"));
    auto *options = new QVBoxLayout(frame);
    optSend[0] = new QRadioButton(QStringLiteral("赠送金额用于再购买时优惠"), frame);
    optSend[1] = new QRadioButton(QStringLiteral("赠送金额直接从购买金额中优惠"), frame);
    for (int i = 0; i < 2; ++i) {
        optSend[i]->setObjectName(QStringLiteral("optSend_%1").arg(i));
        options->addWidget(optSend[i]);
    }
    // Stands for style 0 and remains the choice when load finds no stored step.
    optSend[0]->setChecked(true);
    v->addWidget(frame);
    setUpBandGrid(FlexCxStyle2, {QStringLiteral("购买金额"), QStringLiteral("赠送金额")}, {2265, 2355}, 14.25, 10);
}

void SpendEditor::load()
{
    const StoredSpend s = LoadSpendAndGet(m_cn, m_name);
    if (s.found) {
        showValidity(s.head.valid);
        optSend[s.head.style]->setChecked(true);
    }
    // Keeps just the heading in row 0. Steps are then appended without gaps, so ones stored as 1
    // and 4 show in rows 1 and 2 and are renumbered by the next save.
    FlexCxStyle2->setRows(1);
    for (const SpendStep &step : s.head.steps) {
        const int row = FlexCxStyle2->Rows();
        FlexCxStyle2->setRows(row + 1);
        FlexCxStyle2->setTextMatrix(row, 0, step.buyAmount.toString());
        FlexCxStyle2->setTextMatrix(row, 1, step.giveAmount.toString());
    }
    // Two steps make three rows with the heading, so seven blank ones follow.
    if (FlexCxStyle2->Rows() < 10) FlexCxStyle2->setRows(10);
}

bool SpendEditor::save()
{
    SpendScheme s{validity(), optSend[0]->isChecked() ? 0 : 1, {}};
    for (int r = 1; r < FlexCxStyle2->Rows(); ++r) {
        // The row number becomes the stored entry number. Incomplete rows are passed on too, as
        // SaveSpendAndGet drops them.
        SpendStep step{r, {}, {}};
        if (!cellNumber(FlexCxStyle2, r, 0, QStringLiteral("购买金额"), step.buyAmount)
            || !cellNumber(FlexCxStyle2, r, 1, QStringLiteral("赠送金额"), step.giveAmount))
            return false;
        s.steps.push_back(step);
    }
    SaveSpendAndGet(m_cn, m_name, s);
    return true;
}

void SpendEditor::clear() { blankLines(FlexCxStyle2); }

}  // namespace zq::promotion
