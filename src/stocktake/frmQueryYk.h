#pragma once
// "查询盘盈盘亏结果": a freeze's frozen stock against its counts per product
// or per colour and size, with subtotals per style number, a total and the
// losses in red. The rows come from sp_GenPdResult.

#include "core/currency.h"
#include "reportframe/reportwindow.h"
#include "stocktake/module.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace zq::stocktake {

class frmQueryYk : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmQueryYk(QWidget *parent = nullptr);

    QRadioButton *opt[2] = {nullptr, nullptr};
    QComboBox *cmbRange = nullptr;
    QCheckBox *chkOnlyPd = nullptr;

    void init(const QString &backName) { m_backName = backName; }
    void RefreshResult();
    // The style-number filter as the filter tool sets it.
    void setProductFilter(const QString &productNo) { m_productNo = productNo; }

protected:
    void FillData() override { RefreshResult(); }
    bool runCriteria() override;
    void onTool(const QString &key) override;
    void firstActivation() override { RefreshResult(); }
    QString printTitle() const override { return QStringLiteral("盘点结果数据"); }
    // The paper names the stock take: store, cut-off and freeze.
    QStringList headerCells() const override { return FreezeHeading(m_backName); }
    int pageSetColumns() const override;

private:
    void SetFlexColumns();
    // The figures of a subtotal or the total row.
    void writeSums(int row, const Currency sums[5]);

    QString m_backName;
    QString m_productNo;
    bool m_layout = true;
};

}  // namespace zq::stocktake
