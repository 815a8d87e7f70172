#pragma once
// The members whose birthday falls on a month and day, those who already
// had the birthday offer in red; printed, exported, and put on envelopes.

#include "vip/envelope.h"

#include <QWidget>

class QLineEdit;

namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}

namespace zq::vip {

class frmVip_BirthDay : public QWidget {
    Q_OBJECT
public:
    explicit frmVip_BirthDay(QWidget *parent = nullptr);

    void Init(int BirthMonth, int BirthDay);
    void Form_Load();
    void Query();
    void actBar_ToolClick(const QString &key);
    // The selected rows as the envelope template's records, in grid order.
    void PrintEnvelopes();
    QList<EnvelopeRow> selectedEnvelopes() const;

    ui::FlexGrid *grid() const { return Flex; }
    QLineEdit *monthBox() const { return txtMonth; }
    QLineEdit *dayBox() const { return txtDay; }

private:
    int m_month = 0, m_day = 0;
    ui::ToolBands *actBar;
    ui::TitleLabel *nuvTip;
    QLineEdit *txtMonth, *txtDay;
    ui::FlexGrid *Flex;
};

}  // namespace zq::vip
