/*
 * Copies product groups in three ways and checks the rows that result: through the paste dialog,
 * by calling the database function Sp_CopyItem directly, and through the browser's copy and paste
 * tools. SetUp builds a source group with a sub-group, a target that already holds a product, and
 * an empty group. The paste helper plays the user in the dialog and returns its Isok, while row
 * reads one copy back as a single line for comparison. The source group itself is not copied; what
 * lies below it is placed under the target.
 */
#include "modal.h"
// Copying the products of a group into another group: codes, names, prices
// and listed fields of the copies, and nothing copied when anything fails.

#include "archive/FrmView.h"
#include "archive/atvitem.h"
#include "archive/components.h"
#include "archive/frmPaste.h"
#include "archive/viewitem.h"
#include "archive/library.h"
#include "tools_fixture.h"
#include "vb/vb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

class BinPaste : public ArchiveTools {
protected:
    void SetUp() override
    {
        ArchiveTools::SetUp();
        // A price column of a price style and a user field, both described.
        cn->Execute(QStringLiteral("alter table t_ICItem add column FPrice_7 numeric(18,6), add column FSelf_Season varchar(20)"));
        // FPrice_7 is marked as a system field and FSelf_Season is not; both are expected in the
        // list of fields that a copy carries over.
        cn->Execute(QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc, "
                                   "FSystem) values (4, 30, 'FPrice_7', 'decimal', '批发价', 1), "
                                   "(4, 31, 'FSelf_Season', 'varchar', '季节', 0)"));
        src = put(Products, 0, "01", "春装", true);
        shirt = put(Products, src, "01.0001", "春款衬衫");
        trousers = put(Products, src, "01.0002", "春款长裤");
        sub = put(Products, src, "01.01", "外套", true);
        coat = put(Products, sub, "01.01.0001", "春款风衣");
        // This product is recycled in both tables. It still sits under the source group, so a copy
        // that ignored the flags would produce one product too many under the target.
        const int old = put(Products, src, "01.0003", "春款旧货");
        cn->Execute(QStringLiteral("update t_Item set FDeleted = 1 where FItemID = ?"), {old});
        cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {old});
        dst = put(Products, 0, "02", "夏装", true);
        // Takes 02.0001 in advance, so that the first copied product meets a code already in use.
        put(Products, dst, "02.0001", "夏款短裤");
        other = put(Products, 0, "03", "配件", true);
        // Shop numbers are built from the item id and so differ for each product; the expected
        // rows show that place empty in the copies, unlike the prices, the season and the model.
        cn->Execute(QStringLiteral("update t_ICItem set FRetailPrice_1 = 99.5, FPurPrice = 40, FPrice_7 = 70, "
                                   "FSelf_Season = '春', FModel = 'M', FShopNumber = 'S' || FItemID, FUnit = '件' "
                                   "where FItemID in (?, ?, ?)"),
                    {shirt, trousers, coat});
        cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode) values (?, '6900001')"), {shirt});
        cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '白')"), {shirt});
    }

    // Form_Load runs before the texts are entered, as it does for a user. A false result means
    // that the dialog did not report a finished copy.
    bool paste(int from, int to, const QString &drop, const QString &front)
    {
        frmPaste dlg(lib);
        dlg.init(Products, from, to);
        dlg.Form_Load();
        dlg.findChild<QLineEdit *>(QStringLiteral("txtOldBegChar"))->setText(drop);
        dlg.findChild<QLineEdit *>(QStringLiteral("txtNewBegChar"))->setText(front);
        dlg.cmdCopy_Click();
        return dlg.Isok();
    }
    // Returns an empty string when no product has the code. The fields stand in the order of the
    // select, so the first part is the name and the fourth is the code from the product table,
    // which has to agree with the one in t_Item.
    QString row(const QString &code)
    {
        auto rs = cn->OpenRecordset(
            QStringLiteral("select i.FName, i.FParentID, i.FLevel, t.FNumber as tcode, t.FRetailPrice_1, t.FPurPrice, "
                           "t.FPrice_7, t.FSelf_Season, t.FModel, t.FShopNumber, t.FQuickNum, t.FGroup1 "
                           "from t_Item i join t_ICItem t on t.FItemID = i.FItemID "
                           "where i.FItemClassID = 4 and i.FNumber = ?"),
            {code});
        if (rs->Eof()) return {};
        QStringList out;
        for (int i = 0; i < rs->Fields().Count(); ++i) out << vb::toText(rs->value(i));
        return out.join('|');
    }

    // src holds shirt, trousers, the recycled product and sub; sub holds only coat. dst starts
    // with one product and other starts empty.
    int src = 0, shirt = 0, trousers = 0, sub = 0, coat = 0, dst = 0, other = 0;
};

TEST_F(BinPaste, CopiesTheGroupsProductsUnderTheTarget)
{
    // "2字" is read as 2, so two characters go from the front and 夏季 takes their place: 春款衬衫
    // becomes 衬衫 and then 夏季衬衫.
    ASSERT_TRUE(paste(src, dst, QStringLiteral("2字"), QStringLiteral("夏季")));
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("复制项目成功!"));
    // 01.0001 finds 02.0001 taken and takes the next number; the sub-group
    // keeps its segment and its product its place below it.
    EXPECT_EQ(codes(Products), (QStringList{"01", "01.0001", "01.0002", "01.0003", "01.01", "01.01.0001", "02",
                                            "02.0001", "02.0002", "02.0003", "02.01", "02.01.0001", "03"}));
    const int newSub = scalar(QStringLiteral("select FItemID from t_Item where FNumber = '02.01' and FItemClassID = 4")).toInt();
    const QString group1 = QStringLiteral("02 夏装");
    // The short code XJCSMC is made of XJCS from the four characters of the new name, M from the
    // model and C from the season 春.
    EXPECT_EQ(row("02.0002").toStdString(), QStringLiteral("夏季衬衫|%1|1|02.0002|99.5|40|70|春|M||XJCSMC|%2").arg(dst).arg(group1).toStdString());
    // 长裤 is chang ku: the copy's short code is made again by phrase.
    EXPECT_EQ(row("02.0003").toStdString(), QStringLiteral("夏季长裤|%1|1|02.0003|99.5|40|70|春|M||XJCKMC|%2").arg(dst).arg(group1).toStdString());
    // Parent and level follow the new sub-group, so the level is 2 here, while the last field
    // still names the top group 02.
    EXPECT_EQ(row("02.01.0001").toStdString(), QStringLiteral("夏季风衣|%1|2|02.01.0001|99.5|40|70|春|M||XJFYMC|%2").arg(newSub).arg(group1).toStdString());
    EXPECT_EQ(scalar(QStringLiteral("select FName from t_Item where FItemID = ?"), {newSub}).toString(), QStringLiteral("外套"));
    // Colours go along; barcodes stay with the original.
    const int copy = scalar(QStringLiteral("select FItemID from t_Item where FNumber = '02.0002'")).toInt();
    EXPECT_EQ(column(QStringLiteral("select FColor from t_Color where FItemID = ?"), {copy}), QStringList{"白"});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_ICItem_BarCode where FItemID = ?"), {copy}).toInt(), 0);
    // The originals are untouched.
    EXPECT_EQ(scalar(QStringLiteral("select FName from t_Item where FItemID = ?"), {shirt}).toString(), QStringLiteral("春款衬衫"));
    // New ids come from the counter.
    EXPECT_GE(scalar(QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 10")).toInt(), copy);

    // The short code is made from the new name, the model and the user fields
    // that take part in it.
    // No name change: names and short codes stay as they were.
    ASSERT_TRUE(paste(sub, other, QString(), QString()));
    // Sub's product lands directly below the target, so 01.01.0001 becomes 03.0001 with no group
    // in between.
    EXPECT_EQ(row("03.0001").section('|', 0, 0), QStringLiteral("春款风衣"));
}

TEST_F(BinPaste, CopiesNothingWhenAnyPartFails)
{
    // The cases run in order on one database, and what prepare changes stays. The last case
    // therefore removes the field entry of the one before it, which would otherwise cause the
    // failure again.
    const struct {
        const char *name;
        std::function<void()> prepare;
        int from, to;
        QString message;   // part of the last box
    } cases[] = {
        {"target under the source", [] {}, src, sub, QStringLiteral("不能把分类复制到它自己或它的下级分类中")},
        {"target is the source", [] {}, src, src, QStringLiteral("不能把分类复制到它自己或它的下级分类中")},
        {"a listed field that is no column",
         [this] {
             cn->Execute(QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, "
                                        "FFieldDesc, FSystem) values (4, 40, 'FSelf_Gone', 'varchar', '无', 0)"));
         },
         src, dst, QStringLiteral("FSelf_Gone")},
        {"a name too long half way",
         [this] {
             cn->Execute(QStringLiteral("delete from t_ItemDetail where FFieldName = 'FSelf_Gone'"));
             // The 250 characters are stored as they are; the copy puts the four of 夏季款式 in front,
             // and the resulting 254 are what the case expects to fail.
             cn->Execute(QStringLiteral("update t_Item set FName = repeat('长', 250) where FItemID = ?"), {coat});
         },
         src, dst, QString()},
    };
    // Read once for all cases, since a failed copy may not leave a single new code behind, even if
    // some products had already been handled.
    const QStringList before = codes(Products);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ui::MsgBoxHook::clear();
        EXPECT_FALSE(paste(c.from, c.to, QString(), QStringLiteral("夏季款式")));
        EXPECT_EQ(codes(Products), before);
        ASSERT_FALSE(ui::MsgBoxHook::messages().isEmpty());
        // The last case expects an empty text, which any prompt contains, so for that case it is
        // the next check that tells a failure from a success.
        EXPECT_TRUE(ui::MsgBoxHook::last().prompt.contains(c.message)) << ui::MsgBoxHook::last().prompt.toStdString();
        EXPECT_NE(ui::MsgBoxHook::last().prompt, QStringLiteral("复制项目成功!"));
    }
}

TEST_F(BinPaste, EachCopyTakesTheNextFreeCode)
{
    for (int round = 0; round < 2; ++round) {
        // The function returns one row for each copied product, and sub holds only one. The second
        // round finds 03.0001 taken by the first and moves on to 03.0002.
        const QStringList ids = column(QStringLiteral("select * from Sp_CopyItem(?, ?, 0, '', '')"), {sub, other});
        EXPECT_EQ(ids.size(), 1);
    }
    EXPECT_EQ(column(QStringLiteral("select FNumber from t_Item where FParentID = ? order by FNumber"), {other}),
              (QStringList{"03.0001", "03.0002"}));
    // A product is no group to copy; a field outside the product fields is refused.
    const struct {
        int from;
        QString fields, message;
    } refused[] = {
        {shirt, QString(), QStringLiteral("复制项目已经被删除！")},
        {src, QStringLiteral(",FPrice_7,FNumber;drop"), QStringLiteral("字段“FNumber;drop”不是商品档案的字段！")},
    };
    for (const auto &r : refused) {
        QString description;
        EXPECT_NE(errorNumberOf([&] { cn->Execute(QStringLiteral("select count(*) from Sp_CopyItem(?, ?, 0, '', ?)"),
                                                  {r.from, dst, r.fields}); },
                                &description),
                  0);
        EXPECT_TRUE(description.contains(r.message)) << description.toStdString();
    }
    // Neither refused call may leave anything in the target, which still holds just the product
    // from SetUp.
    EXPECT_EQ(column(QStringLiteral("select FNumber from t_Item where FParentID = ?"), {dst}), QStringList{"02.0001"});
}

// The browser's copy tool remembers the group, its paste tool hands it and
// the group now selected to the dialog.
TEST_F(BinPaste, TheBrowserPastesTheCopiedGroup)
{
    registerArchiveComponents();
    zq::com::Registry::instance().add(QStringLiteral("XQDFmtGrid.FormatGrid"), [] { return new FakeFormatGrid; });
    ViewItem view;
    view.ShowItem(Products, lib.connString, {}, true, true, {}, Manager);
    FrmView *w = view.window();
    ASSERT_TRUE(w);
    // The node key carries the group's id. The copy tool must be clicked while sub is selected,
    // because the selection then moves on to the target.
    ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_4").arg(sub)));
    w->actBar_ToolClick(QStringLiteral("copy"));
    ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_4").arg(other)));
    QString shown;
    // Registered before the paste tool is clicked, since that click stays inside the modal dialog.
    // The shown text is taken out here because the dialog may be gone afterwards.
    zqtest::whenModal<frmPaste>([&shown](frmPaste *dlg) {
        shown = dlg->findChild<QLineEdit *>(QStringLiteral("txtCopyItem"))->text();
        dlg->findChild<QLineEdit *>(QStringLiteral("txtOldBegChar"))->setText(QStringLiteral("2"));
        dlg->cmdCopy_Click();
    });
    w->actBar_ToolClick(QStringLiteral("paste"));
    EXPECT_EQ(shown, QStringLiteral("01.01   外套"));
    // Two characters are dropped and nothing is put in front, so 春款风衣 becomes 风衣.
    EXPECT_EQ(column(QStringLiteral("select FName from t_Item where FParentID = ?"), {other}), QStringList{"风衣"});
    w->close();
}

TEST_F(BinPaste, ShowsTheSourceAndReadsTheNameCount)
{
    frmPaste dlg(lib);
    dlg.init(Products, src, dst);
    dlg.Form_Load();
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("txtCopyItem"))->text(), QStringLiteral("01   春装"));
    EXPECT_TRUE(dlg.findChild<QPushButton *>(QStringLiteral("cmdCopy"))->isEnabled());

    // No record has this id. Form_Load reports that, and it leaves the copy button disabled so
    // that the copy cannot be started.
    frmPaste gone(lib);
    gone.init(Products, 99999, dst);
    gone.Form_Load();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("复制项目已经被删除！"));
    EXPECT_FALSE(gone.findChild<QPushButton *>(QStringLiteral("cmdCopy"))->isEnabled());

    // Only digits at the very start count: "3ab" gives 3 and "2.7" stops at the point with 2. A
    // minus sign is no digit, so "-4" gives 0 and the count cannot become negative.
    const struct {
        QString text;
        int n;
    } counts[] = {{"", 0}, {"abc", 0}, {"3ab", 3}, {"2.7", 2}, {"-4", 0}};
    for (const auto &c : counts) EXPECT_EQ(frmPaste::leadingNumber(c.text), c.n) << c.text.toStdString();
    // The result begins with a comma, the same form in which the field list is handed to
    // Sp_CopyItem above.
    EXPECT_EQ(frmPaste::selfDefineFields(lib.connString), QStringLiteral(",FPrice_7,FSelf_Season"));
}

}  // namespace
