#pragma once
// Writing a message (or editing one already sent): receivers, title, text.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace zq::ui { class ToolBands; }

namespace zq::messages {

class frmOutMsg : public QDialog {
    Q_OBJECT
public:
    explicit frmOutMsg(QWidget *parent = nullptr);

    // Edits the sent message with this id (not called for a new one).
    void Init(int msgId);
    // True when the window was closed by a successful save.
    bool Isok() const { return m_ok; }

    int msgId() const { return m_msgId; }
    QString receiverIds() const { return m_receiverIds; }

    void tbOut_ToolClick(const QString &key);
    void SaveMessage();
    // The receiver picker, pre-selecting the current receivers.
    void PickReceivers();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void newMessage();

    int m_msgId = 0;
    QString m_receiverIds;
    bool m_ok = false;
    ui::ToolBands *tbOut;
    QPlainTextEdit *txtReceiver;
    QLineEdit *txtTitle;
    QTextEdit *rtbContext;
};

}  // namespace zq::messages
