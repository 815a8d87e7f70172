#pragma once
// "设置清单格式": the layout of a bill list (order, captions, alignment,
// width, shown) and the list font and row height of the user.

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::bills {

// What differs between the lists that lay out their columns here.
struct PageSetOptions {
    QString connString;            // empty: the bill library's
    // A row whose alignment cell is empty keeps its stored code (else it
    // is stored left).
    bool emptyAlignKeepsOwn = false;
};

class frmPageSet : public QDialog {
    Q_OBJECT
public:
    // Grid columns.
    enum Column { ColIndex = 0, ColSystemCaption, ColName, ColAlign, ColWidth, ColShown, ColKey, ColCount };

    explicit frmPageSet(QWidget *parent = nullptr, PageSetOptions options = {});

    // The list's kind and whether it shows its detail layout; loads it.
    void Init(int tranType, bool showDetail);
    // True after a save.
    bool IsOk() const { return m_ok; }
    // Before Init.
    void setOptions(PageSetOptions options) { m_options = std::move(options); }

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

    QString connString() const;

    PageSetOptions m_options;
    QHash<QString, int> m_storedAlign;   // by column key, as loaded
    int m_kind = 0;
    bool m_detail = false;
    bool m_loaded = false;
    bool m_ok = false;
};

}  // namespace zq::bills
