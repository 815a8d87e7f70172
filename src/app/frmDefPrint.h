#pragma once
// The receipt layout editor ("定义小票打印格式"), shown beside the main
// window. It lists the stores and bill kinds whose receipts have a layout;
// the layouts themselves come with the receipt printing of the counter.

#include <QWidget>

namespace zq::ui { class FlexGrid; }

namespace zq::app {

class frmDefPrint : public QWidget {
    Q_OBJECT
public:
    explicit frmDefPrint(QWidget *parent = nullptr);

private:
    ui::FlexGrid *Flex1 = nullptr;
};

}  // namespace zq::app
