/*
 * Shows the member list in a grid with two tool bands, and runs the tool the user clicks. Each
 * click, and a double-click on a row, goes through actBar_ToolClick to runTool, which checks the
 * tool's right before acting on its key. The rows come from a query built from the group combo's
 * text and m_search, so the groups must be loaded before the list. The member card is a single
 * dialog kept for reuse, and its HandleVip signal updates one row without reloading the rest.
 * Deletions go to the database first and touch the grid only once they have succeeded.
 */
#include "vip/frmVipMan.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vip/dialogs.h"
#include "vip/frmRp_VipCard.h"
#include "vip/frmVipAttrib.h"
#include "vip/listgrid.h"
#include "vip/module.h"
#include "vip/vipdata.h"

#include <QVBoxLayout>
#include <optional>

namespace zq::vip {

namespace {

const QString kVipManKey = QStringLiteral("frmVipMan");

// Each key serves both as the grid's column key and as the field name that fillListRow reads from
// the recordset, so a new column also needs a field of that name in the member query.
const ListColumn kListColumns[] = {
    {"FVipNo", "卡号"},          {"FOwner", "持卡人"},       {"FManualInput", "允许手输"},
    {"FSumJf", "累计积分"},      {"FSumJf_Un", "可用积分"},  {"FSumBuyAmount", "累计消费金额"},
    {"FSex", "性别"},            {"FZkRate", "折率"},        {"FUseDate", "办卡日期"},
    {"FBirthDate", "生日"},      {"FPhone", "电话"},         {"FMovePhone", "手机"},
    {"FAddress", "地址"},        {"FPostCode", "邮编"},      {"FCompany", "工作单位"},
    {"FEmail", "E-Mail"},        {"FAllowQk", "允许欠款"},   {"FVipGroup", "类别"},
    {"FLastSaleDate", "最后购买日期"}, {"FVipID", ""}};

// Tools, their captions and rights; an empty right asks for none.
struct ListTool {
    // No member may be null, because tip and right are dereferenced to test for an empty string.
    // Captions and tips are read as UTF-8; band, key and right are read as Latin-1 and must stay
    // plain ASCII.
    const char *band, *key, *caption, *tip, *right;
};
// The order here is the order in which the tools are added to their bands. Each key is matched
// again in runTool, where a key without a branch does nothing once its right is checked.
const ListTool kListTools[] = {
    {"main", "pageset", "页面", "设置表格显示格式", ""},
    {"main", "print", "打印", "打印基础资料数据", ""},
    {"main", "excel", "导出", "", "711"},
    {"main", "search", "搜索", "", ""},
    {"main", "refresh", "刷新", "刷新显示", ""},
    {"main", "new", "增加", "新增资料(Ctrl+N)", "B131"},
    {"main", "batchgenvip", "批量生成会员卡", "", "B131"},
    {"main", "modify", "修改", "修改资料(Ctrl+M)", "B132"},
    {"main", "delete", "删除", "删除资料", "B133"},
    {"main", "jfsetzero", "积分抹零", "", "710"},
    {"main", "jfradio", "积分调整", "", "709"},
    {"main", "exit", "关闭", "", ""},
    {"group", "addgroup", "增加分类", "", "B131"},
    {"group", "modifygroup", "修改分类", "", "B131"},
    {"group", "delgroup", "删除分类", "", "B131"},
};

// Built anew for each deletion, so it carries the connection and user in force at that moment.
Actor listActor() { return {GetConnString(), GetUserID(), GetUserName()}; }

}  // namespace

// Builds the widgets and connections only; columns, groups and members are filled in by Form_Load.
// Qt::Window keeps this a window of its own even when it has a parent.
frmVipMan::frmVipMan(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmVipMan"));
    setWindowTitle(QStringLiteral("会员档案"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    actBar->addBand(QStringLiteral("group"), ui::BandKind::ToolBar, QStringLiteral("分类"));
    for (const ListTool &t : kListTools) {
        // The row for addgroup is the first of its band, so adding the label and the combo just
        // before it puts them at the band's front. Moving that row in the table moves them too.
        if (QLatin1String(t.key) == QLatin1String("addgroup")) {
            actBar->addTool(QStringLiteral("group"), QStringLiteral("grouplabel"), QStringLiteral("会员分类："), {},
                            ui::ToolStyle::Label);
            actBar->addTool(QStringLiteral("group"), QStringLiteral("vipgroup"), QString(), {}, ui::ToolStyle::Combo);
        }
        ui::Tool tool = actBar->addTool(QString::fromLatin1(t.band), QString::fromLatin1(t.key), QString::fromUtf8(t.caption));
        if (*t.tip) tool.setToolTip(QString::fromUtf8(t.tip));
    }
    // The last argument names the band that the next two calls add the reports to, so the names
    // must agree.
    actBar->addTool(QStringLiteral("group"), QStringLiteral("vipreport"), QStringLiteral("会员报表"), {},
                    ui::ToolStyle::SubMenu, QStringLiteral("vipreport"));
    actBar->addTool(QStringLiteral("vipreport"), QStringLiteral("vipmxb"), QStringLiteral("会员消费明细表"));
    actBar->addTool(QStringLiteral("vipreport"), QStringLiteral("viphzb"), QStringLiteral("会员消费汇总表"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmVipMan::actBar_ToolClick);

    nuvTip = new ui::TitleLabel(QStringLiteral("会员档案管理"), this);
    nuvTip->setObjectName(QStringLiteral("nuvTip"));
    outer->addWidget(nuvTip);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    outer->addWidget(Flex, 1);
    // Sent through the click handler rather than straight to modifyMember, so a double-click meets
    // the same right check and error message as the button.
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] { actBar_ToolClick(QStringLiteral("modify")); });
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            // An Error from storing the widths is dropped without a message, so it does not
            // interrupt the user's resizing.
            SaveGridWidths(Flex, kVipManKey);
        } catch (const Error &) {
        }
    });
}

void frmVipMan::Form_Load()
{
    try {
        // The columns come first because the settings below find theirs through ColIndex.
        layListColumns(Flex, kListColumns, int(std::size(kListColumns)), false);
        // The member id is how the window finds the chosen member, not something to read.
        Flex->setColHidden(Flex->ColIndex(QStringLiteral("FVipID")), true);
        Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
        Flex->setColDataType(Flex->ColIndex(QStringLiteral("FManualInput")), ui::FlexGrid::TypeBoolean);
        retryOnLock([this] { SetGridFormat(Flex, kVipManKey); });
        Flex->setRowHeight(0, 420);
        Flex->setColDataType(Flex->ColIndex(QStringLiteral("FAllowQk")), ui::FlexGrid::TypeBoolean);
        // LoadVipList reads the combo's text for its query, so the groups go first. Both methods
        // catch their own Error, so a failure to read the groups does not stop the list from being
        // loaded.
        LoadVipGroups();
        LoadVipList();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipMan::LoadVipGroups()
{
    ui::Tool combo = actBar->tool(QStringLiteral("vipgroup"));
    // While this is set, runTool ignores clicks from the combo, so clearing and refilling it does
    // not start list queries on half-built contents.
    m_loading = true;
    try {
        combo.clear();
        combo.addItem(QString::fromUtf8(kAllMembers));
        for (const QString &name : groupNames(GetConnString())) combo.addItem(name);
        combo.setListIndex(0);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Reached after a caught Error as well. Left set, the flag would stop the combo from reloading
    // the list.
    m_loading = false;
}

void frmVipMan::setGroupText(const QString &text)
{
    actBar->tool(QStringLiteral("vipgroup")).setText(text);
    LoadVipList();
}

// Replaces all rows with the members of the chosen group, narrowed by m_search. The query is
// opened before the grid is emptied, so if opening it fails the old rows stay on screen.
void frmVipMan::LoadVipList()
{
    ui::WaitCursor wait;
    try {
        const ListQuery q = memberListQuery(actBar->tool(QStringLiteral("vipgroup")).text(), m_search);
        db::Recordset rs;
        rs.Open(q.sql, GetConnString(), q.params);
        // The selection is kept by position, not by member. With row 7 selected and five members
        // returned, Rows() is 6, so row 7 is not restored; with nine members it is, whoever now
        // stands there.
        const int current = Flex->Row();
        Flex->setRows(1);
        int count = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++count) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            fillListRow(r, rs);
        }
        if (current > 0 && current < Flex->Rows()) {
            Flex->setRow(current);
            Flex->ShowCell(current, 0);
        }
        showCount();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipMan::fillListRow(int r, db::Recordset &rs)
{
    for (int c = 0; c < Flex->Cols(); ++c) {
        const QString key = Flex->ColKey(c);
        if (key.compare(QLatin1String("FManualInput"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("FAllowQk"), Qt::CaseInsensitive) == 0) {
            // Boolean columns hold both a tick and a text. A stored 1 gives a tick and "1", 0
            // gives no tick and "0", and null leaves the text empty.
            Flex->setCellChecked(r, c, rs[key].toInt() != 0);
            Flex->setTextMatrix(r, c, rs[key].isNull() ? QString() : QString::number(rs[key].toInt()));
        } else {
            Flex->setTextMatrix(r, c, cellText(rs.value(key)));
        }
    }
}

void frmVipMan::showCount()
{
    // Fixed rows are headings and are not counted: 13 rows with one fixed give 12 members. Code
    // that adds or removes rows has to call this again, as nothing updates the title by itself.
    setWindowTitle(QStringLiteral("会员档案(共%1个会员)").arg(Flex->Rows() - Flex->FixedRows()));
}

// Creates the card on first use and connects it just once; a second connection would handle each
// save twice and add two rows for one new member. Since the card is reused, callers run Init
// before each exec.
frmVipAttrib *frmVipMan::attrib()
{
    if (!m_VipAttrib) {
        m_VipAttrib = new frmVipAttrib(this);
        connect(m_VipAttrib, &frmVipAttrib::HandleVip, this, &frmVipMan::m_VipAttrib_HandleVip);
    }
    return m_VipAttrib;
}

// Last stop for an Error thrown by a tool. The throw leaves runTool at the failing step, so a
// failed deletion, for example, never reaches the removal of its row.
void frmVipMan::actBar_ToolClick(const QString &key)
{
    try {
        runTool(key);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVipMan::runTool(const QString &key)
{
    // Choosing a group only reads, so it returns before the save scope and the right check.
    if (key == QLatin1String("vipgroup")) {
        if (!m_loading) LoadVipList();
        return;
    }
    // A tool that writes: a server out of reach on the way, the right's
    // look-up included, is told as not done; what is read after it is not.
    // A tool that opens a window leaves the telling to the window's own
    // save once the right is granted.
    static const struct {
        const char *key;
        db::SaveAction action;
        const char *what;
        bool opensWindow;
    } writers[] = {
        {"delete", db::SaveAction::Delete, "会员", false},
        {"delgroup", db::SaveAction::Delete, "会员分类", false},
        {"new", db::SaveAction::Add, "会员", true},
        {"modify", db::SaveAction::Save, "会员资料", true},
        {"batchgenvip", db::SaveAction::Add, "会员卡", true},
        {"jfsetzero", db::SaveAction::Save, "积分抹零", true},
        {"jfradio", db::SaveAction::Save, "积分调整", true},
        {"addgroup", db::SaveAction::Add, "会员分类", true},
        {"modifygroup", db::SaveAction::Save, "会员分类", true},
    };
    // Optional so that it can end before the function does. For "delete" it covers the right check
    // and deleteMember, for "new" the right check alone, and for a key not in the table it stays
    // empty.
    std::optional<db::SaveScope> saving;
    bool opensWindow = false;
    for (const auto &w : writers) {
        if (key != QLatin1String(w.key)) continue;
        saving.emplace(w.action, QString::fromUtf8(w.what));
        opensWindow = w.opensWindow;
    }
    // The call's result is not used, so only an exception from it can keep the tool from running.
    for (const ListTool &t : kListTools)
        if (key == QLatin1String(t.key) && *t.right) CheckRight(QString::fromLatin1(t.right));
    if (opensWindow) saving.reset();

    const QString groupText = actBar->tool(QStringLiteral("vipgroup")).text();
    if (key == QLatin1String("pageset")) {
        ShowPageSet(Flex, Flex->Cols() - 1, kVipManKey);
    } else if (key == QLatin1String("print")) {
        auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
        QVariantList args{false, GetConnString(), kVipManKey, QStringLiteral("会员档案"), QVariant(),
                          QVariant::fromValue(static_cast<QObject *>(Flex))};
        com::call(printer.get(), "DoPrint", args);
    } else if (key == QLatin1String("excel")) {
        ExportGrid(Flex, QStringLiteral("会员档案"));
    } else if (key == QLatin1String("search")) {
        frmVipSearch search(this);
        search.exec();
        if (search.isok()) {
            // The search applies to this one load, together with the chosen group, and is then
            // cleared, so a later refresh shows the whole group again. LoadVipList catches its own
            // Error, so the clearing is still reached when the query fails.
            m_search = search.SearchSql();
            LoadVipList();
            m_search = {};
        }
    } else if (key == QLatin1String("refresh")) {
        LoadVipList();
    } else if (key == QLatin1String("new")) {
        // attrib() must come first, since it makes m_VipAttrib valid for the next line. No reload
        // follows, because a save has already added its row through HandleVip.
        attrib()->Init(NewCard, 0);
        m_VipAttrib->exec();
        raise();
    } else if (key == QLatin1String("batchgenvip")) {
        frmGenVipCard dlg(this);
        dlg.exec();
        if (dlg.isok()) LoadVipList();
    } else if (key == QLatin1String("modify")) {
        modifyMember();
    } else if (key == QLatin1String("delete")) {
        const int row = Flex->Row();
        // The heading row, no selection and a text that is not a number all give 0, which is
        // treated as nothing chosen.
        const int id = row > 0 ? Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FVipID"))).toInt() : 0;
        if (id == 0) {
            ui::MsgBox(QStringLiteral("请选择要删除的会员！"), ui::mb::Information);
            return;
        }
        const QString no = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FVipNo")));
        if (ui::MsgBox(QStringLiteral("是否要删除会员“") + no + QStringLiteral("”？"), ui::mb::YesNo | ui::mb::Question)
            != ui::mb::Yes)
            return;
        deleteMember(listActor(), id);
        // The member is gone from the database by now, so the scope ends before the grid work; a
        // later failure must not be told as a deletion that was not done.
        saving.reset();
        Flex->RemoveItem(row);
        showCount();
    } else if (key == QLatin1String("jfsetzero")) {
        frmVipJfSetZero dlg(this);
        dlg.exec();
        if (dlg.Ok()) LoadVipList();
    } else if (key == QLatin1String("jfradio")) {
        frmVipJf dlg(this);
        dlg.exec();
        if (dlg.Ok()) LoadVipList();
    } else if (key == QLatin1String("exit")) {
        close();
    } else if (key == QLatin1String("vipmxb")) {
        showPurchaseDetail();
    } else if (key == QLatin1String("viphzb")) {
        showPurchaseSummary();
    } else if (key == QLatin1String("addgroup")) {
        frmVipGroup dlg(this);
        dlg.exec();
        // The new group has no effect on the rows shown, so its name is just appended and the list
        // is not reloaded.
        if (dlg.Ok()) actBar->tool(QStringLiteral("vipgroup")).addItem(dlg.GroupName());
    } else if (key == QLatin1String("modifygroup")) {
        frmVipGroup dlg(this);
        dlg.Init(groupText);
        dlg.exec();
        if (dlg.Ok()) LoadVipGroups();
    } else if (key == QLatin1String("delgroup")) {
        // This group is recognised by its exact name and refused before the user is asked to
        // confirm.
        if (groupText == QStringLiteral("预备会员")) {
            ui::MsgBox(QStringLiteral("系统预设置类别，不能删除!"), ui::mb::Exclamation);
            return;
        }
        if (ui::MsgBox(QStringLiteral("您是否要删除会员组“") + groupText + QStringLiteral(" ”？"),
                       ui::mb::YesNo | ui::mb::Question)
            != ui::mb::Yes)
            return;
        deleteGroup(listActor(), groupText);
        saving.reset();
        LoadVipGroups();
    }
}

// Opens the card for the selected row. The right is checked in runTool, not here, so a new caller
// should go through the tool as well.
void frmVipMan::modifyMember()
{
    const int row = Flex->Row();
    const int id = row > 0 ? Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FVipID"))).toInt() : 0;
    if (id == 0) {
        ui::MsgBox(QStringLiteral("请选择要修改的会员！"), ui::mb::Information);
        return;
    }
    attrib()->Init(ChangeListed, id);
    m_VipAttrib->exec();
    raise();
}

// Brings one row up to date after the card saves. It first rereads the member from the database
// and falls back on the signal's values if that fails or finds nothing.
void frmVipMan::m_VipAttrib_HandleVip(bool DoNew, const QString &VipNo, const QString &Owner, const QString &Sex,
                                      const Currency &ZkRate, const QString &VipGroup, const QDate &UseDate,
                                      const QDate &BirthDate, const QString &Phone, const QString &MovePhone,
                                      const QString &Address, const QString &Company, const QString &PostCode,
                                      const QString &Email, int VipID, bool ManualInput)
{
    // A change goes to the current row, which is not looked up by VipID, so the selection must not
    // move while the card is open. A new member goes to the end: with 10 rows, heading included,
    // it becomes row 10.
    int row = Flex->Row();
    if (DoNew) {
        row = Flex->Rows();
        Flex->setRows(row + 1);
    }
    if (row < 1) return;
    // The row shows the member as stored: the columns the card does not
    // report (允许欠款, points, totals) included.
    try {
        // The empty group text leaves the combo's choice out of the query, so the member is looked
        // up by id alone and is found even when saved into a group other than the one listed.
        const ListQuery q = memberListQuery(QString(), db::Condition{QStringLiteral("t1.FVipID = ?"), {VipID}});
        db::Recordset rs;
        rs.Open(q.sql, GetConnString(), q.params);
        if (!rs.Eof()) {
            fillListRow(row, rs);
            showCount();
            return;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
    showCount();
    // Fallback from the signal's values. Columns it does not carry keep their old text, or stay
    // blank in a new row, and a column missing from the grid is skipped.
    auto put = [&](const char *key, const QString &text) {
        const int c = Flex->ColIndex(QString::fromLatin1(key));
        if (c >= 0) Flex->setTextMatrix(row, c, text);
    };
    put("FVipNo", VipNo);
    put("FOwner", Owner);
    put("FSex", Sex);
    put("FZkRate", ZkRate.toString());
    put("FVipGroup", VipGroup);
    // An invalid date turns into an empty text, so an unset date shows as blank.
    put("FUseDate", UseDate.toString(QStringLiteral("yyyy-MM-dd")));
    put("FBirthDate", BirthDate.toString(QStringLiteral("yyyy-MM-dd")));
    put("FPhone", Phone);
    put("FMovePhone", MovePhone);
    put("FAddress", Address);
    put("FCompany", Company);
    put("FPostCode", PostCode);
    put("FEmail", Email);
    // Without the id in its hidden column, a new row could not be modified or deleted, since both
    // read it from there.
    put("FVipID", QString::number(VipID));
    put("FManualInput", ManualInput ? QStringLiteral("1") : QStringLiteral("0"));
    Flex->setCellChecked(row, Flex->ColIndex(QStringLiteral("FManualInput")), ManualInput);
}

}  // namespace zq::vip
