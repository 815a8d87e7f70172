#pragma once
// The counter's keys at a glance: a borderless dark panel in the middle of
// the screen; Esc or a click beside the texts closes it.

#include <QDialog>

namespace zq::pos {

class frmKeyHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmKeyHelp(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

}  // namespace zq::pos
