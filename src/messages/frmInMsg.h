#pragma once
// Reading one received message.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zq::messages {

class frmInMsg : public QDialog {
    Q_OBJECT
public:
    explicit frmInMsg(QWidget *parent = nullptr);

    // The message to show and the text of the sender box.
    void Init(int msgId, const QString &sender);

    void cmdClose_Click() { close(); }

private:
    int m_msgId = 0;
    QLineEdit *txtSender;
    QLineEdit *txtTitle;
    QPlainTextEdit *txtContext;
    QPushButton *cmdClose;
};

}  // namespace zq::messages
