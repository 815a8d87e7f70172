#pragma once
// The user and rights manager: the list of users, the commands that add,
// change and delete them, clear a password, copy one user's rights onto
// another, and the grant tabs that show and save the selected user's rights.

#include "core/currency.h"
#include "users/rightcodes.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <array>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::users {

class frmUserAtt;

class frmUser : public QDialog {
    Q_OBJECT

public:
    // Builds the window and loads it from the account set of the module
    // state (SetConnString / SetCurUserID come first).
    explicit frmUser(QWidget *parent = nullptr);
    ~frmUser() override;

    // The two pictures of a grantable cell.
    static const QPixmap &imgSelect();
    static const QPixmap &imgSelectno();

    ui::FlexGrid *flexGrant(int index) const { return m_flexGrant.at(size_t(index)); }
    bool grantsLocked() const { return GrantsLocked; }
    int copyUserId() const { return m_CopyUserID; }

    // Routines of the window.
    void LoadUserList();
    void LoadGrants();
    void SaveGrants();
    void ClearGrants();
    void EnableGrantEditing(bool enabled);

    // Handlers.
    void tBar_ToolClick(const QString &key);
    void cmdClearPwd_Click();
    void MnuCopy_Click();
    void MnuPaste_Click();
    void MnuSelectAllGrant_Click();
    void MnuClearAllGrant_Click();
    void MnuSelectPageGrant_Click();
    void MnuClearPageGrant_Click();
    void FlexUser_RowChanged();
    void FlexUser_DblClick();
    void flexGrant_Click(int index);
    void flexBase_Click();
    void FlexReport_Click();
    void m_UserAtt_SaveSuccess(bool DoNew, int UserID, const QString &UserName, const QString &UserDuty,
                               bool Manager, zq::Currency MaxOddMent, const QString &StockName, int Days);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void Form_Load();
    void initFlexUser();
    void InitBillGrantGrids(const std::vector<CatalogEntry> &catalog);
    void initBaseGrid(const std::vector<CatalogEntry> &catalog);
    void initReportGrid();
    void buildCheckBoxes(const std::vector<CatalogEntry> &catalog);

    void newUser();
    void modifyUser();
    void deleteUser();

    int selectedRow() const;
    int selectedUserId() const;
    bool selectedIsManager() const;
    void applyEditingState();
    bool requireManager();
    void popupTool();
    void setGrants(int tab, bool granted);   // tab -1: every tab

    ui::ToolBands *tBar = nullptr;
    ui::FlexGrid *FlexUser = nullptr;
    QTabWidget *SSTab1 = nullptr;
    std::array<ui::FlexGrid *, 4> m_flexGrant{};
    ui::FlexGrid *FlexReport = nullptr;
    ui::FlexGrid *flexBase = nullptr;
    std::array<QWidget *, 7> m_chkColumn{};   // where each tab's check boxes stand
    QPushButton *cmdClearPwd = nullptr;
    QMenu *MnuCopyPaste = nullptr;
    QAction *MnuCopy = nullptr;
    QAction *MnuPaste = nullptr;
    QMenu *MnuTool = nullptr;
    QAction *MnuSelectAllGrant = nullptr;
    QAction *MnuClearAllGrant = nullptr;
    QAction *MnuSelectPageGrant = nullptr;
    QAction *MnuClearPageGrant = nullptr;

    QPointer<frmUserAtt> m_UserAtt;
    int m_CopyUserID = 0;
    bool GrantsLocked = false;
    // The grants shown are those of the selected user as read; a failed
    // read must not be saved over the stored rights.
    bool m_grantsLoaded = false;
    bool m_filling = false;
};

}  // namespace zq::users
