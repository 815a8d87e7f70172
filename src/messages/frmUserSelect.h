#pragma once
// Picking the receivers of a message from the other users.

#include <QDialog>
#include <QString>

class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::messages {

class frmUserSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmUserSelect(QWidget *parent = nullptr);

    // Ids to pre-select ("3,7,12"); after OK the chosen ids.
    QString SelectUserID() const { return m_selectUserId; }
    void setSelectUserID(const QString &ids) { m_selectUserId = ids; }
    // The chosen names after OK, joined by ",".
    QString SelectUserName() const { return m_selectUserName; }
    bool Isok() const { return m_ok; }

    // Lists every other user, ticking the pre-selected ones; runs once,
    // when the window is first shown.
    void Form_Load();

    void cmdSelectAll_Click() { tickAll(true); }
    void cmdClearAll_Click() { tickAll(false); }
    void cmdOK_Click();
    void cmdCancel_Click();
    void vsUser_DblClick();

    ui::FlexGrid *grid() const { return vsUser; }

    // Esc is the cancel button.
    void reject() override { cmdCancel_Click(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tickAll(bool on);

    QString m_selectUserId;
    QString m_selectUserName;
    bool m_ok = false;
    bool m_loaded = false;
    ui::FlexGrid *vsUser;
};

}  // namespace zq::messages
