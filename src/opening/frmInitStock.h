#pragma once
// "商品库存初始化": the opening stock of one store at a time, by product,
// colour and size, entered on the stock bill grid under kind 0 and saved
// into ICInitData and ICInitData_Entry.

#include "opening/windowframe.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;

namespace zq::billgrid { class Bill; }
namespace zq::db { class Connection; }
namespace zq::products { class SpItem; }

namespace zq::opening {

class frmInitStock : public QWidget {
    Q_OBJECT
public:
    explicit frmInitStock(QWidget *parent = nullptr);
    ~frmInitStock() override;

    void actBar_ToolClick(const QString &key);
    void cmbStock_Click();
    // True when the caller may go on: nothing changed, saved, or the user
    // dropped the changes.
    bool SaveData(bool askFirst);

    int StockID() const { return m_stockId; }
    bool IsChanged() const { return m_changed; }
    QString WorkKey() const { return m_workKey; }

    ui::ToolBands *actBar = nullptr;
    ui::TitleLabel *nuvTip = nullptr;
    QLabel *lblPeriod = nullptr;
    QLabel *lblStock = nullptr;
    QComboBox *cmbStock = nullptr;
    billgrid::Bill *InitBill = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void PrintGrid(bool printNow);
    void ExportToExcel();
    void showProductPicker();
    void writeLines(db::Connection &cn);

    int m_stockId = 0;
    int m_prevStockIndex = -1;
    QString m_workKey;
    bool m_changed = false;
    std::unique_ptr<products::SpItem> m_objItem;
};

}  // namespace zq::opening
