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

PanelLabels layPanelRow(QWidget *panel, QLabel *title, std::initializer_list<PanelLabel> labels, const char *titleName)
{
    PanelLabels out;
    out.title = title;
    if (titleName) title->setObjectName(QString::fromLatin1(titleName));
    out.layout = new QGridLayout(panel);
    out.layout->addWidget(title, 0, 0, 1, int(labels.size()), Qt::AlignCenter);
    for (const PanelLabel &l : labels) {
        QLabel *label = namedLabel(panel, l.name, l.text);
        out.layout->addWidget(label, 1, int(out.row.size()));
        out.row.push_back(label);
    }
    return out;
}

}  // namespace zq::reportframe
