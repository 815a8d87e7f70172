#pragma once
// frmExtend ("扩展档案代码"): inserts characters at one position of every
// product code of a range (categories keep theirs). OK after a success.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace zq::products {

class frmExtend : public QDialog {
    Q_OBJECT
public:
    explicit frmExtend(QWidget *parent = nullptr);

    void init(const QString &fromItem, const QString &toItem);
    bool OK() const { return m_ok; }
    QString RemoteCnstr() const;

    void cmdOK_Click();

    QLineEdit *txtPosition = nullptr;
    QLineEdit *txtValue = nullptr;
    QLineEdit *txtFromItem = nullptr;
    QLineEdit *txtToItem = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    bool m_ok = false;
};

}  // namespace zq::products
