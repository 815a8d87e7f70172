#pragma once
// The notice board: the user's inbox or outbox in a grid, with sending,
// deleting and reading of messages. One per process.

#include <QDialog>
#include <QPointer>
#include <QString>

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::messages {

class frmMessageList : public QDialog {
    Q_OBJECT
public:
    explicit frmMessageList(QWidget *parent = nullptr);
    ~frmMessageList() override;

    // The board of the process, made when there is none, then loaded for the
    // module's user on the inbox view. Load errors go to the caller (and a
    // board made for the call is dropped). Closing the board hides it.
    static frmMessageList *openBoard();
    // The board of the process, or nullptr.
    static frmMessageList *instance();

    // Folder list, grid and rows of the inbox view. Errors go to the caller.
    void Form_Load();

    // "inbox" or "outbox".
    QString view() const { return m_view; }

    void LayoutMessageGrid();
    // Reloads the rows; errors are shown.
    void LoadMessageList();

    void tbMsg_ToolClick(const QString &key);
    void tbMsg_ComboChange(const QString &key);
    void vsMsg_DblClick();
    void vsMsg_AfterUserResize(int row, int col);

    ui::FlexGrid *grid() const { return vsMsg; }
    ui::ToolBands *bands() const { return tbMsg; }

private:
    QString formatKey() const { return QStringLiteral("frmMessageList") + m_view; }
    void loadMessageList();   // throws
    void newMessage();
    void deleteMessage();
    bool onDataRow() const;

    QString m_view = QStringLiteral("inbox");
    ui::ToolBands *tbMsg;
    ui::FlexGrid *vsMsg;
};

}  // namespace zq::messages
