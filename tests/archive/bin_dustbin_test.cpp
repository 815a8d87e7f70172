/*
 * Drives the recycle bin window through its tools and grid, then compares its list with the
 * database tables. Records are made with put and thrown away with recycle; after that a window is
 * constructed, given its class by init and filled by Form_Load, in that order. A record counts as
 * recycled while two flags agree, FDeleted in t_Item and FDel in its class table, so the helpers
 * handle both. Cases within one test share a database, so what one case restores or purges is gone
 * for the next.
 */
#include "modal.h"
// The recycle bin: restoring only what can go back into use, purging only
// with the delete right and only what nothing uses, and finding in its list.

#include "archive/frmDustBin.h"
#include "archive/library.h"
#include "outside/filter.h"
#include "outside/registry.h"
#include "tools_fixture.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

constexpr int Colours = 21;

class BinDustBin : public ArchiveTools {
protected:
    // Into the recycle bin as the data layer puts a used record there.
    void recycle(int cls, int id)
    {
        cn->Execute(QStringLiteral("update t_Item set FDeleted = 1 where FItemID = ?"), {id});
        cn->Execute(QStringLiteral("update %1 set FDel = 1 where FItemID = ?").arg(classTableOf(*cn, cls)), {id});
    }
    bool inBin(int cls, int id)
    {
        // An item flagged in only one of the two tables does not count as being in the bin, so a
        // restore that clears just one flag shows up through tableCodeOf or the grid, not here.
        return scalar(QStringLiteral("select t.FDel from %1 t join t_Item i on i.FItemID = t.FItemID "
                                     "where t.FItemID = ? and i.FDeleted = 1").arg(classTableOf(*cn, cls)),
                      {id})
                   .toInt() == 1;
    }
    bool exists(int id) { return scalar(QStringLiteral("select count(*) from t_Item where FItemID = ?"), {id}).toInt() > 0; }
    static int rowOf(frmDustBin &w, int id)
    {
        const int col = w.grid()->ColIndex(QStringLiteral("FItemID"));
        // Row 0 holds the headers, so the search starts at 1. A result above 0 therefore means
        // listed, and -1 means not listed.
        for (int r = 1; r < w.grid()->Rows(); ++r)
            if (w.grid()->TextMatrix(r, col).toInt() == id) return r;
        return -1;
    }
};

TEST_F(BinDustBin, RestoresOnlyWhatCanGoBackIntoUse)
{
    // Colours may repeat a code, so a recycled colour's code can be taken.
    const int red = put(Colours, 0, "01", "红");
    recycle(Colours, red);
    // Made after red was recycled, so code 01 now belongs to a record in use, and the refusal
    // expected for red names this one.
    const int crimson = put(Colours, 0, "01", "大红");
    const int blue = put(Colours, 0, "02", "蓝");
    recycle(Colours, blue);
    // Only the class table's code is changed; t_Item still holds 02. The restore has to bring 02
    // back, which the comparison of tableCodeOf with codeOf checks below.
    cn->Execute(QStringLiteral("update t_colorlist set FNumber = 'zz' where FItemID = ?"), {blue});
    // A supplier whose group went away while it lay in the bin.
    const int east = put(Suppliers, 0, "01", "华东", true);
    const int orphan = put(Suppliers, east, "01.0001", "甲厂");
    recycle(Suppliers, orphan);
    // Deleting the group's row directly leaves orphan with a parent id that no longer leads to a
    // record.
    cn->Execute(QStringLiteral("delete from t_Item where FItemID = ?"), {east});
    const int kept = put(Suppliers, 0, "02", "乙厂");
    recycle(Suppliers, kept);
    const int other = put(Suppliers, 0, "03", "丙厂");
    recycle(Suppliers, other);

    // The order of the cases matters. Red is refused in the first, so it must still lie in the bin
    // in the second; kept goes back in the fourth, so the fifth no longer lists it among those
    // that stay.
    const struct {
        const char *name;
        int cls;
        QList<int> chosen;
        QList<int> restored, stay;
        QString refusal;
    } cases[] = {
        {"code taken by a record in use", Colours, {red}, {}, {red}, QStringLiteral("代码“01”已经被“大红”使用，不能还原！")},
        {"code back from t_Item", Colours, {blue}, {blue}, {red}, {}},
        {"parent gone", Suppliers, {orphan}, {}, {orphan}, QStringLiteral("“01.0001”的上级分类已经不存在，不能还原！")},
        {"only the chosen ones", Suppliers, {kept}, {kept}, {other, orphan}, {}},
        {"nothing chosen", Suppliers, {}, {}, {other, orphan}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui::MsgBoxHook::clear();
        frmDustBin w(lib);
        w.init(c.cls);
        w.Form_Load();
        for (int id : c.chosen) w.grid()->setIsSelected(rowOf(w, id), true);
        w.toolBar()->clickTool(QStringLiteral("reuse"));
        for (int id : c.restored) {
            EXPECT_FALSE(inBin(c.cls, id));
            EXPECT_EQ(rowOf(w, id), -1);
            EXPECT_EQ(tableCodeOf(c.cls, id), codeOf(id));
        }
        for (int id : c.stay) {
            EXPECT_TRUE(inBin(c.cls, id));
            EXPECT_GT(rowOf(w, id), 0);
        }
        // Without an expected refusal no box at all may appear, so an unexpected message fails the
        // case too.
        if (c.refusal.isEmpty())
            EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty());
        else
            EXPECT_EQ(ui::MsgBoxHook::last().prompt, c.refusal);
    }
    EXPECT_FALSE(inBin(Colours, crimson));
}

TEST_F(BinDustBin, PurgesWithTheDeleteRightWhatNothingUses)
{
    cn->Execute(QStringLiteral("create table t_BinUse (FSupplierID integer)"));
    // Usage is looked up through this table: class 2 is used wherever t_BinUse.FSupplierID holds
    // the id. The second entry names a table that is not created here, and the purging cases still
    // expect no message, so such an entry must not stop the purge.
    cn->Execute(QStringLiteral("insert into t_ReferenceTable (FItemClassID, FTableRef, FFieldRef) "
                               "values (2, 't_BinUse', 'FSupplierID'), (2, 't_NotThere', 'FSupplierID')"));
    const struct {
        const char *name;
        int user;
        const char *right;   // granted to the clerk
        bool purged;
    } cases[] = {
        {"modify right only", Clerk, "B22", false},
        {"delete right", Clerk, "B23", true},
        {"manager", Manager, nullptr, true},
    };
    // Records of earlier cases may remain, so n keeps the codes apart: 10 and 20, then 11 and 21,
    // then 12 and 22.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int used = put(Suppliers, 0, QStringLiteral("1%1").arg(n), "用过");
        const int unused = put(Suppliers, 0, QStringLiteral("2%1").arg(n), "没用过");
        ++n;
        cn->Execute(QStringLiteral("insert into t_BinUse values (?)"), {used});
        // A barcode belongs to the record and is no use of it: it must not block the purge, and it
        // has to disappear together with the record.
        cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode) values (?, ?)"),
                    {unused, QStringLiteral("BC%1").arg(unused)});
        recycle(Suppliers, used);
        recycle(Suppliers, unused);
        // Rights granted for the previous case would otherwise still count, and the user is set
        // before the window is constructed.
        cn->Execute(QStringLiteral("delete from t_Grant"));
        if (c.right) grant(Clerk, QString::fromLatin1(c.right));
        lib.userId = c.user;
        ui::MsgBoxHook::clear();

        frmDustBin w(lib);
        w.init(Suppliers);
        w.Form_Load();
        w.grid()->setIsSelected(rowOf(w, used), true);   // the purge takes every row anyway
        w.toolBar()->clickTool(QStringLiteral("clear"));

        EXPECT_TRUE(exists(used));
        EXPECT_TRUE(inBin(Suppliers, used));
        // Both sides flip together: with purged true the record must be gone, with purged false it
        // must still exist. The same holds for its grid row, its supplier row and its barcode.
        EXPECT_EQ(exists(unused), !c.purged);
        EXPECT_EQ(rowOf(w, unused) > 0, !c.purged);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_Supplier where FItemID = ?"), {unused}).toInt(),
                  c.purged ? 0 : 1);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_ICItem_BarCode where FItemID = ?"), {unused}).toInt(),
                  c.purged ? 0 : 1);
        if (c.purged)
            EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty());
        else
            EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("没有“删除供应商”的权限！"));
    }
}

TEST_F(BinDustBin, ListsTheClassColumnsAndFinds)
{
    lib.garment = true;
    const int ids[] = {put(Products, 0, "01", "Red shirt"), put(Products, 0, "02", "blue coat"),
                       put(Products, 0, "03", "red hat")};
    for (int id : ids) recycle(Products, id);
    // Product numbers are made different from the codes, so K-01 in column 2 proves that the
    // column shows FProductNo and not FNumber.
    cn->Execute(QStringLiteral("update t_ICItem set FProductNo = 'K-' || FNumber"));
    frmDustBin w(lib);
    w.init(Products);
    w.Form_Load();
    ui::FlexGrid *g = w.grid();
    ASSERT_EQ(g->Cols(), 6);
    EXPECT_EQ(g->TextMatrix(0, 2), QStringLiteral("货号"));
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("K-01"));
    EXPECT_TRUE(g->ColHidden(5));
    // Three recycled products and the header row.
    EXPECT_EQ(g->Rows(), 4);

    // Type 1 searches the codes and type 2 the names. Range 0 starts at the top whatever the
    // current row is: with row 2 current, the empty text still finds row 1. Range 1 goes up and
    // range 2 goes down from the current row. "r?d" finds row 3 because "?" takes the place of the
    // "e" in "red hat".
    const struct {
        int type;
        QString value;
        int range;
        int from;     // current row before the search
        int found;    // row then current, or `from` when nothing matched
    } cases[] = {
        {2, "red", 0, 1, 3},      // case-sensitive: "Red shirt" does not match
        {2, "", 0, 2, 1},         // an empty text matches the first row searched
        {1, "03", 2, 2, 3},       // downward reaches the last row
        {1, "03", 2, 3, 3},       // below the last row: nothing
        {2, "shirt", 1, 3, 1},    // upward
        {2, "coat", 1, 2, 2},     // upward starts above the current row
        {2, "r?d", 0, 1, 3},      // a pattern character keeps its meaning
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " " + std::to_string(c.range));
        g->Select(c.from, 0);
        w.Find(c.type, c.value, c.range);
        EXPECT_EQ(g->Row(), c.found);
    }

    // Through the find dialog component.
    zq::outside::registerComponents();
    // Row 1 is made current so that the downward search has to move to reach row 3, the only name
    // containing "hat".
    g->Select(1, 0);
    // The handler is set up before the click, because the click opens a modal dialog and does not
    // come back until that is closed.
    zqtest::whenModal<zq::outside::FindDialog>([](zq::outside::FindDialog *d) {
        d->cboType->setCurrentIndex(1);
        d->txtValue->setText(QStringLiteral("hat"));
        d->optRange[2]->setChecked(true);
        d->cmdFind->click();
    });
    w.toolBar()->clickTool(QStringLiteral("find"));
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), g->ColIndex(QStringLiteral("FName")));
}

}  // namespace
