/*
 * Holds the parts of CriteriaWindow that do not depend on its dialog type and so need no template:
 * range text, the grid's header setup and the title panel, whose labels layPanelRow makes through
 * namedLabel.
 */
#include "reportframe/criteriawindow.h"

#include "reportframe/module.h"
#include "ui/flexgrid.h"

#include <QGridLayout>
#include <QLabel>

namespace zq::reportframe {

QString rangeText(const QString &prefix, const QDate &from, const QDate &to, const QString &separator)
{
    return prefix + shortDate(from) + separator + shortDate(to);
}

QLabel *namedLabel(QWidget *panel, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), panel);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void headerRowGrid(ui::FlexGrid &grid)
{
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setAllowUserResizing(ui::FlexGrid::ResizeColumns);
}

QGridLayout *layPanelRow(QWidget *panel, QLabel *title, std::initializer_list<PanelLabel> labels, const char *titleName)
{
    if (titleName) title->setObjectName(QString::fromLatin1(titleName));
    auto *layout = new QGridLayout(panel);
    // The title spans as many columns as there are labels: with three of them it is centred over
    // columns 0 to 2.
    layout->addWidget(title, 0, 0, 1, int(labels.size()), Qt::AlignCenter);
    int col = 0;
    for (const PanelLabel &l : labels) {
        QLabel *label = namedLabel(panel, l.name, l.text);
        if (l.member) *l.member = label;
        layout->addWidget(label, 1, col++);
    }
    return layout;
}

}  // namespace zq::reportframe
