#pragma once
// The held sales of the sale screen, to choose one to take back.

#include <QDialog>
#include <QStringList>

namespace zq::ui { class FlexGrid; }

namespace zq::pos {

class frmRegBill : public QDialog {
    Q_OBJECT
public:
    explicit frmRegBill(QWidget *parent = nullptr);
    // Labels "n~item name~date time"; empty ones were taken back.
    void init(const QStringList &heldNames);
    bool IsOk() const { return m_ok; }
    int RegID() const { return m_regId; }
    ui::FlexGrid *flex() const { return m_list; }
    void cmdOk_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::FlexGrid *m_list;
    bool m_ok = false;
    int m_regId = 0;
};

}  // namespace zq::pos
