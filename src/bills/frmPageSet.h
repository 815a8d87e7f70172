#pragma once
// "设置清单格式": the layout of a bill list (order, captions, alignment,
// width, shown) and the list font and row height of the user.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::bills {

class frmPageSet : public QDialog {
    Q_OBJECT
public:
    // Grid columns.
    enum Column { ColIndex = 0, ColSystemCaption, ColName, ColAlign, ColWidth, ColShown, ColKey, ColCount };

    explicit frmPageSet(QWidget *parent = nullptr);

    // The list's kind and whether it shows its detail layout; loads it.
    void Init(int tranType, bool showDetail);
    // True after a save.
    bool IsOk() const { return m_ok; }

    void cmdOk_Click();
    void cmdUp_Click() { moveRow(-1); }
    void cmdDown_Click() { moveRow(1); }
    void cmdFont_Click();

    ui::FlexGrid *Flex = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QPushButton *cmdFont = nullptr;
    QLineEdit *txtFont = nullptr;
    QLineEdit *txtRowHeight = nullptr;

private:
    void loadLayout();
    void moveRow(int step);
    void tintRow(int row, qint64 bgr);

    int m_kind = 0;
    bool m_detail = false;
    bool m_loaded = false;
    bool m_ok = false;
};

}  // namespace zq::bills
