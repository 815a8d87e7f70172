#pragma once
// About box: the program's version, when its file was built, and the
// account set's database version. A click closes it.

#include <QDialog>

class QLabel;

namespace zq::app {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    void Form_Load();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *lblDate = nullptr;
    QLabel *lblVer = nullptr;
    QLabel *lblDbVer = nullptr;
};

}  // namespace zq::app
