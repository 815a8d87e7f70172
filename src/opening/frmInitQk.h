#pragma once
// "应付帐款余额初始化" / "会员欠款余额初始化": what the store owes each supplier
// (class 2) or each VIP member owes the store (class 13), typed on the
// opening-balance grid and saved into WLInitData.

#include <QWidget>

class QLabel;

namespace zq::billgrid { class WLInit; }
namespace zq::ui {
class TitleLabel;
class ToolBands;
}

namespace zq::opening {

class frmInitQk : public QWidget {
    Q_OBJECT
public:
    explicit frmInitQk(QWidget *parent = nullptr);

    // 13 members, anything else suppliers; before the window shows.
    void init(int itemClassId) { m_itemClassId = itemClassId; }

    void actBar_ToolClick(const QString &key);
    // True when the caller may go on: nothing changed, saved, or the user
    // dropped the changes.
    bool SaveData(bool askFirst);
    void LoadData();
    bool IsChanged() const { return m_changed; }
    bool isLoaded() const { return m_loaded; }

    ui::ToolBands *actBar = nullptr;
    ui::TitleLabel *nuvTip = nullptr;
    QLabel *lblPeriod = nullptr;
    billgrid::WLInit *WLInit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void PrintBalances();

    int m_itemClassId = 2;
    bool m_set = false;
    bool m_firstActivation = false;
    bool m_loaded = false;
    bool m_changed = false;
};

}  // namespace zq::opening
