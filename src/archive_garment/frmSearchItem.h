#pragma once
// "搜索": the garment build's plain list picker. The records of one class,
// searched by code or by name and short code; Enter, a double-click or 选定
// picks one into the library's pick results and closes the window.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace zq::archive { class Library; }
namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::garment {

class frmSearchItem : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchItem(archive::Library &library, QWidget *parent = nullptr);
    ~frmSearchItem() override;

    // The class (held as a 16-bit number) and the text the first query runs with.
    void init(int itemClassID, const QString &startText);

    // ---- what the user does ----
    void cmdQuery_Click();
    void Pick();
    void actBar_ToolClick(const QString &key);
    // True while the code is searched, false for the name and short code.
    bool searchesCode() const;

    ui::FlexGrid *Flex() const { return m_flex; }
    QComboBox *cmbValue() const { return m_cmbValue; }
    QRadioButton *optOrder(int index) const { return index == 0 ? m_optCode : m_optName; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void Form_Load();

    archive::Library &m_lib;
    int m_itemClassId = 0;
    QString m_startText;
    bool m_loaded = false;
    QRadioButton *m_optCode = nullptr;
    QRadioButton *m_optName = nullptr;
    QComboBox *m_cmbValue = nullptr;
    QPushButton *m_cmdQuery = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QWidget *m_top = nullptr;
    ui::FlexGrid *m_flex = nullptr;
    ui::ToolBands *m_bar = nullptr;
};

}  // namespace zq::garment
