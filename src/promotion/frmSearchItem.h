#pragma once
// "搜索查询（按回车选择，ESC关闭）": the promotion window's product picker. The
// user searches t_ICItem by one criterion (the text matched as typed, "%"
// the one wildcard), marks rows and takes them back as "0,id,id…".

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace zq::ui { class FlexGrid; }

namespace zq::promotion {

class frmSearchItem : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchItem(const QString &connString, QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    // "0" and ",id" per marked row, in the grid's order of marked rows.
    QString SelectID() const { return m_selectId; }

    void cmdQuery_Click();
    void ReturnSelection();
    void actBar_ToolClick(const QString &key);

    QRadioButton *opt[6] = {};
    QComboBox *cmbValue = nullptr;
    QPushButton *cmdQuery = nullptr;
    ui::FlexGrid *Flex = nullptr;
    QToolBar *actBar = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void Form_Load();
    void savePlace();

    QString m_cn;
    bool m_ok = false;
    bool m_activated = false;
    bool m_placeSaved = false;
    QString m_selectId;
};

}  // namespace zq::promotion
