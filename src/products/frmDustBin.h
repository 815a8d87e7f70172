#pragma once
// frmDustBin ("已删除的商品档案"): the products in the recycle bin. Chosen ones
// go back into use (right B42); those nothing uses any more can be deleted
// for good (right B43).

#include <QDialog>
#include <QList>

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::products {

class frmDustBin : public QDialog {
    Q_OBJECT
public:
    explicit frmDustBin(QWidget *parent = nullptr);

    void Fill();
    void onTool(const QString &key);

    ui::FlexGrid *Flex = nullptr;
    ui::ToolBands *actBar = nullptr;

private:
    QList<int> rowIds(bool selectedOnly) const;
};

}  // namespace zq::products
