#pragma once
// frmPageSet ("设置表格格式") of the product library: the order, the list
// and card visibility, the list width and the card's choices of every
// product field, user fields added, renamed and deleted, and the font and
// row height of the product grids. Isok tells the product list to lay out
// its columns again.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::products {

class frmPageSet : public QDialog {
    Q_OBJECT
public:
    explicit frmPageSet(QWidget *parent = nullptr);

    bool Isok() const { return m_ok; }

    void Fill();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdOK_Click();
    void cmdDel_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdFont_Click();

    ui::FlexGrid *Flex = nullptr;
    QLineEdit *txtFont = nullptr;
    QLineEdit *txtRowHeight = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QPushButton *cmdFont = nullptr;

protected:
    void done(int result) override;

private:
    void swapRows(int a, int b);
    void paintCurrentRow();

    bool m_ok = false;
    bool m_unloaded = false;
};

}  // namespace zq::products
