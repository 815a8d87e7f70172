#pragma once
// "未盘点到的货号": the frozen goods of a freeze without a count, per
// product (list view) or per colour and size as a size matrix with
// subtotals per style number and a total (size view). The rows come from
// sp_GenPdUnInput, the size groups from its tmp_SizeGroup.

#include "reportframe/reportwindow.h"
#include "stocktake/module.h"

class QRadioButton;

namespace zq::stocktake {

class frmQueryUnInputQty : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmQueryUnInputQty(QWidget *parent = nullptr);

    QRadioButton *opt[2] = {nullptr, nullptr};

    // ShowSize not 0 opens the size view.
    void init(const QString &CurBackName, int ShowSize);
    void setProductFilter(const QString &productNo) { m_productNo = productNo; }
    bool sizeView() const;

protected:
    void FillData() override;
    bool runCriteria() override;
    void firstActivation() override { FillData(); }
    QString printTitle() const override { return QStringLiteral("未输入盘点货号"); }
    // The paper names the stock take: store, cut-off and freeze.
    QStringList headerCells() const override { return FreezeHeading(m_backName); }

private:
    void FillList();
    void FillSizeView();
    void BuildListColumns();

    QString m_backName;
    QString m_productNo;
};

}  // namespace zq::stocktake
