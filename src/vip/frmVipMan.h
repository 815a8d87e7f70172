#pragma once
// The member archive window: members by group or by a search, and every
// member task from its tool bar.

#include "core/currency.h"
#include "db/condition.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

namespace zq::db { class Recordset; }

namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}

namespace zq::vip {

class frmVipAttrib;

class frmVipMan : public QWidget {
    Q_OBJECT
public:
    explicit frmVipMan(QWidget *parent = nullptr);

    void Form_Load();
    void LoadVipGroups();
    void LoadVipList();
    // Runs a tool as a click does (rights, messages and all).
    void actBar_ToolClick(const QString &key);

    ui::FlexGrid *grid() const { return Flex; }
    ui::ToolBands *toolBar() const { return actBar; }
    frmVipAttrib *card() const { return m_VipAttrib; }
    // The list's selection by group name ("(全部会员)" all).
    void setGroupText(const QString &text);

private:
    void runTool(const QString &key);
    void modifyMember();
    void m_VipAttrib_HandleVip(bool DoNew, const QString &VipNo, const QString &Owner, const QString &Sex,
                               const Currency &ZkRate, const QString &VipGroup, const QDate &UseDate, const QDate &BirthDate,
                               const QString &Phone, const QString &MovePhone, const QString &Address,
                               const QString &Company, const QString &PostCode, const QString &Email, int VipID,
                               bool ManualInput);
    frmVipAttrib *attrib();
    // A list row from the member list query's record.
    void fillListRow(int row, db::Recordset &rs);
    // The caption with the number of rows listed.
    void showCount();

    ui::ToolBands *actBar;
    ui::TitleLabel *nuvTip;
    ui::FlexGrid *Flex;
    frmVipAttrib *m_VipAttrib = nullptr;
    db::Condition m_search;
    bool m_loading = false;
};

}  // namespace zq::vip
