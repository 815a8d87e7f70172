#include "app/frmCacuCost.h"

#include "app/appdata.h"
#include "app/module1.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"

#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace zq::app {

frmCacuCost::frmCacuCost(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCacuCost"));
    setWindowTitle(QStringLiteral("商品成本表"));
    auto *box = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("actBar"), ui::BandKind::ToolBar);
    actBar->addTool(QStringLiteral("actBar"), QStringLiteral("cacu"), QStringLiteral("重新计算成本"));
    actBar->addTool(QStringLiteral("actBar"), QStringLiteral("exit"), QStringLiteral("关闭"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const char *const captions[] = {"商品成本表(&A)", "无进价的入库单(&B)", "无法计算成本商品明细(&C)"};
    for (int i = 0; i < 3; ++i) {
        Flex[i] = new ui::FlexGrid(SSTab1);
        Flex[i]->setObjectName(QStringLiteral("Flex_%1").arg(i));
        SSTab1->addTab(Flex[i], QString::fromUtf8(captions[i]));
    }
    box->addWidget(SSTab1, 1);
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmCacuCost::actBar_ToolClick);
    resize(800, 500);
}

void frmCacuCost::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("cacu")) CalculateCost();
    else if (k == QLatin1String("exit")) close();
}

void frmCacuCost::CalculateCost()
{
    if (ui::MsgBox(QStringLiteral("是否现在重新计算成本？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) return;
    try {
        ui::WaitCursor wait;
        data::runProcedure(GetConnString(), QStringLiteral("sp_CacuCost"));
        wait.restore();
        ui::MsgBox(QStringLiteral("成本计算完成！"), ui::mb::Information);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::app
