#pragma once
// About box: when the program file was written, the program's version and
// the account set's database version. A click on the window's free surface
// closes it; a click on a label does not.

#include <QDialog>

class QLabel;

namespace zq::app {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Fills the three labels in order; the first error is shown and leaves
    // the labels not yet filled with their design text.
    void Form_Load();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *lblDate = nullptr;
    QLabel *lblVer = nullptr;
    QLabel *lblDbVer = nullptr;
};

}  // namespace zq::app
