#pragma once
// The style-number dialog of the stock-taking windows: it only collects
// the text; the caller finds or filters with it.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::stocktake {

class frmFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmFilter(QWidget *parent = nullptr);

    QLineEdit *txtProductNo = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdexit = nullptr;

    bool OK() const { return m_ok; }
    QString ProductNo() const { return m_productNo; }

    void cmdok_Click();
    void cmdexit_Click();

private:
    bool m_ok = false;
    QString m_productNo;
};

}  // namespace zq::stocktake
