#pragma once
// The user card: adds users one after the other (id 0) or changes one user.
// Each successful save is announced through SaveSuccess.

#include "core/currency.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;

namespace zq::ui { class SuperTextbox; }

namespace zq::users {

class frmUserAtt : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)

public:
    explicit frmUserAtt(QWidget *parent = nullptr);

    // UserID 0 opens the card for new users. The other values are those of
    // the list row; the card reads the user's row itself.
    void Init(int UserID, const QString &Duty, QString &UserName, bool IsManager, zq::Currency MaxOddMent,
              const QString &StockName, int Days);
    QString RemoteCnstr() const;

    int userId() const { return m_userId; }

    // Handlers.
    void cmdOK_Click();
    void cmdExit_Click();

signals:
    void SaveSuccess(bool DoNew, int UserID, const QString &UserName, const QString &UserDuty, bool Manager,
                     zq::Currency MaxOddMent, const QString &StockName, int Days);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadUser();
    void resetForNext();

    int m_userId = 0;
    ui::SuperTextbox *txtUserName;
    ui::SuperTextbox *txtDuty;
    ui::SuperTextbox *txtMaxOddMent;
    ui::SuperTextbox *txtStock;
    ui::SuperTextbox *txtDays;
    QCheckBox *chkManager;
    QPushButton *cmdOK;
    QPushButton *cmdExit;
};

}  // namespace zq::users
