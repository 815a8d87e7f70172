#pragma once
// "选择打印格式": the templates filed for a bill window's kind K (sizes down
// K, sizes across K1, totals by style K2); the ticked ones are printed or
// previewed one after the other through TDPrint. The ticks and the three
// column options are kept per user.

#include "core/currency.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace zq::ui {
class FlexGrid;
}

namespace zq::bills {

class frmTDFmtSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmTDFmtSelect(QWidget *parent = nullptr);

    // Stores the window's kind K, the flag handed on to the outside printer,
    // the bill and its amount, then fills the list.
    // The bill windows open it by name and call this by name.
    Q_INVOKABLE void Init(int tranType, bool blnTd, int interId, zq::Currency billAmount);

    // Prints (or previews) every ticked template in list order, then closes;
    // a failure stops the walk and leaves the window open.
    void PrintCheckedTemplates(bool print);
    void SaveTicks() const;

    ui::FlexGrid *Flex = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *check3 = nullptr;
    QPushButton *cmdPrint = nullptr, *cmdPreview = nullptr, *cmdExit = nullptr;

    enum Column { ColTick = 0, ColName = 1, ColLayout = 2 };

private:
    void Form_Load();

    int m_kind = 0;
    bool m_blnTd = false;
    int m_interId = 0;
    Currency m_amount;
};

}  // namespace zq::bills
