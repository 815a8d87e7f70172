#pragma once
// "系统初始化": the opening balances of the cash and bank accounts (class 11)
// or the loans of the employees (class 10), one line per record and a
// totals line, saved into CashInitData.

#include <QWidget>

namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}
class QLabel;

namespace zq::opening {

class frmInitAcct : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemClassID WRITE setItemClassID READ itemClassID)
public:
    explicit frmInitAcct(QWidget *parent = nullptr);

    // 10 employees, anything else accounts; set before the window shows.
    void setItemClassID(int itemClassId) { m_itemClassId = itemClassId; }
    int itemClassID() const { return m_itemClassId; }
    bool IsChanged() const { return m_changed; }

    void actBar_ToolClick(const QString &key);
    // True when saved.
    bool SaveData();
    void Flex_AfterEdit(int row, int col);

    ui::ToolBands *actBar = nullptr;
    ui::TitleLabel *nuvTip = nullptr;
    QLabel *lblPeriod = nullptr;
    ui::FlexGrid *Flex = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void setUpGrid();
    void LoadData();
    void writeTotal();
    int totalRow() const;
    int col(const char *key) const;

    int m_itemClassId = 11;
    bool m_loaded = false;
    bool m_changed = false;
};

}  // namespace zq::opening
