#pragma once
// "调拨方案设置": the transfer schemes, each change written at once.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace zq::ui { class SuperTextbox; }

namespace zq::bills {

class frmDbStyle : public QDialog {
    Q_OBJECT
public:
    explicit frmDbStyle(QWidget *parent = nullptr);

    void cmbStyle_Click();
    void cmdNew_Click();
    void cmdReName_Click();
    void cmdDel_Click();

    QComboBox *cmbStyle = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdReName = nullptr;
    ui::SuperTextbox *txtInStock = nullptr;
    ui::SuperTextbox *txtOutStock = nullptr;
    ui::SuperTextbox *txtCaption = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void formLoad();
    void writeBox(ui::SuperTextbox *box);
    // Says so when no scheme is chosen.
    bool schemeChosen();
    bool m_showing = false;   // the boxes are being filled from the chosen scheme
};

}  // namespace zq::bills
