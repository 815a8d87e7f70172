#pragma once
// The freeze window "盘点前扎帐": the earlier freezes above, one row per
// store below; the freeze tool freezes the current store row's book stock
// under its name and closes the window, the delete tool removes a freeze
// with its counts (its bills stay). The cut-off dialog beside it.

#include <QDate>
#include <QDialog>
#include <functional>

class QDateEdit;
class QRadioButton;
class QPushButton;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::stocktake {

class BackupStock;

class frmBackStockEndDate : public QDialog {
    Q_OBJECT
public:
    explicit frmBackStockEndDate(QWidget *parent = nullptr);

    QRadioButton *opt[2] = {nullptr, nullptr};
    QDateEdit *dtpDate = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdexit = nullptr;

    bool isok() const { return m_ok; }
    // The chosen date, 2100-01-01 for the current stock.
    QDate EndDate() const { return m_endDate; }

    void cmdok_Click();

private:
    bool m_ok = false;
    QDate m_endDate;
};

class frmPd_BackupData : public QDialog {
    Q_OBJECT
public:
    explicit frmPd_BackupData(QWidget *parent = nullptr);
    ~frmPd_BackupData() override;

    ui::FlexGrid *FlexHis = nullptr;
    ui::FlexGrid *FlexNew = nullptr;
    ui::ToolBands *tBar = nullptr;

    void tBar_ButtonClick(const QString &key);
    // The cut-off text of "current stock".
    static QString currentStockText();
    // A store's proposed name: its name, the month and the day without
    // leading zeros.
    static QString defaultName(const QString &storeName, const QDate &day);
    // The default name, or when `taken` says it is used, the first of it
    // followed by "-2", "-3", ... that is not (within 20 characters).
    static QString freeName(const QString &storeName, const QDate &day,
                            const std::function<bool(const QString &)> &taken);
    // The cell button of a cut-off cell.
    void chooseCutOff(int row);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadWindow();
    void makeFreeze();
    void deleteFreeze();
    void followFocus(QWidget *old, QWidget *now);

    BackupStock *m_data = nullptr;
};

}  // namespace zq::stocktake
