#pragma once
// "盘点处理": the counts of a freeze in a stock bill grid, typed, scanned
// or picked from the catalogue; saved, moved to another freeze, printed,
// and from here the uncounted goods, the gains and losses and the bills.

#include <QWidget>

class QComboBox;
class QLabel;

namespace zq::billgrid { class Bill; }
namespace zq::products { class SpItem; }
namespace zq::ui {
class TitleLabel;
class ToolBands;
}  // namespace zq::ui

namespace zq::stocktake {

class frmPd_PdData : public QWidget {
    Q_OBJECT
public:
    explicit frmPd_PdData(QWidget *parent = nullptr);

    ui::TitleLabel *nuvTip = nullptr;
    QComboBox *cmbBackName = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;
    billgrid::Bill *PdData = nullptr;
    ui::ToolBands *actBar = nullptr;

    // Saves the lines when they changed, asking first with `ask`; true
    // means go on, false stop (cancelled or failed).
    bool SaveData(bool ask);
    void actBar_ToolClick(const QString &key);
    // A choice in the freeze box, as the user makes it.
    void chooseFreeze(const QString &name);
    void m_objItem_SelectItem(int ItemID);

    int freezeId() const { return m_interId; }
    bool changed() const { return m_changed; }
    void markChanged() { m_changed = true; }
    QString workKey() const { return m_workKey; }
    // Finds the next line below the current one whose style number
    // contains `text` as a pattern; false when none.
    bool findProductNo(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWindow();
    void LoadPdData();
    // 导入盘点机: the collector file's counts replace the grid's on Yes.
    void importCollector();
    void PrintPdData();
    void setFreezeTools(bool on);

    bool m_changed = false;
    int m_interId = 0;
    QString m_workKey;
    QString m_previousName;
    QString m_editStamp;
    bool m_reverting = false;
    products::SpItem *m_objItem = nullptr;
};

}  // namespace zq::stocktake
