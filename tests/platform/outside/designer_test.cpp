// The template designer stand-in: templates of a kind added as a copy of the
// selected one with its objects, renamed, removed and selected, each change
// whole or not at all; the object grid refuses a cell that is no number.

#include "outside/designer.h"
#include "outside/registry.h"
#include "outside/templatestore.h"

#include "com/registry.h"
#include "core/error.h"
#include "dbcheck.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace zq::outside;

class TemplateDesigner : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cs = zqtest::freshAccountSet(); }
    void SetUp() override
    {
        zq::ui::MsgBoxHook::clear();
        exec("delete from TDBill where FTranType in (121, 7001)");
        // Kind 7001: A selected with two objects, B not.
        exec("insert into TDBill (FTranType, FTDBillName, FSelected, FRowsPerPage, FRowHeight, FSizeColWidth) "
             "values (7001, 'A', 1, 12, 300, 650), (7001, 'B', 0, 30, 200, 500)");
        exec("insert into TDBillDetail (FTDBillID, FSite, FTypeID, FLeft, FTop, FObjectCaption, FFormatString) "
             "select FTDBillID, s, 0, 100 * s, 500, '对象' || s, '' from TDBill, (values (1), (4)) v(s) "
             "where FTranType = 7001 and FTDBillName = 'A'");
    }
    static void exec(const char *sql, const QVariantList &v = {}) { zqtest::exec(cs, QString::fromUtf8(sql), v); }
    static QVariant scalar(const char *sql, const QVariantList &v = {})
    {
        return zqtest::scalar(cs, QString::fromUtf8(sql), v);
    }
    static QStringList names()
    {
        QStringList out;
        for (const TemplateName &t : templateNames(cs, 7001)) out << t.name + (t.selected ? "*" : "");
        return out;
    }
    static QString objectsOf(const char *name)
    {
        return zqtest::scalar(cs, QStringLiteral("select string_agg(d.FSite || ':' || d.FObjectCaption || ':' || "
                                                 "coalesce(d.FFormatString, 'null'), ',' order by d.FSite) "
                                                 "from TDBill b join TDBillDetail d on d.FTDBillID = b.FTDBillID "
                                                 "where b.FTranType = 7001 and b.FTDBillName = ?"),
                              {QString::fromUtf8(name)})
            .toString();
    }
    static inline QString cs;
};

TEST_F(TemplateDesigner, AddedNameCopiesTheSelectedTemplateWithItsObjectsUnselected)
{
    addTemplate(cs, 7001, QStringLiteral(" C "));
    EXPECT_EQ(names(), (QStringList{"A*", "B", "C"}));
    EXPECT_EQ(objectsOf("C"), QStringLiteral("1:对象1:,4:对象4:"));
    EXPECT_EQ(scalar("select FRowsPerPage || '/' || FRowHeight || '/' || FSizeColWidth from TDBill "
                     "where FTranType = 7001 and FTDBillName = 'C'")
                  .toString(),
              QStringLiteral("12/300/650"));

    // A kind with nothing selected gets a bare row.
    exec("update TDBill set FSelected = 0 where FTranType = 7001");
    addTemplate(cs, 7001, QStringLiteral("D"));
    EXPECT_EQ(objectsOf("D"), QString());
}

TEST_F(TemplateDesigner, RefusalsChangeNothing)
{
    struct Case {
        std::function<void()> step;
        const char *message;
    };
    const Case cases[] = {
        {[] { addTemplate(cs, 7001, QStringLiteral("B")); }, "套打格式“B”已经存在！"},
        {[] { addTemplate(cs, 7001, QStringLiteral("  ")); }, "请输入套打格式名称！"},
        {[] { renameTemplate(cs, 7001, QStringLiteral("A"), QStringLiteral("B")); }, "套打格式“B”已经存在！"},
        {[] { deleteTemplate(cs, 7001, QStringLiteral("Z")); }, "套打格式“Z”不存在！"},
    };
    for (const Case &c : cases) {
        QString why;
        EXPECT_EQ(zqtest::errorNumberOf(c.step, &why), zq::err::DataLayer) << c.message;
        EXPECT_EQ(why, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(names(), (QStringList{"A*", "B"}));
}

TEST_F(TemplateDesigner, SelectingLeavesOneSelectedAndRemovingTakesTheObjects)
{
    selectTemplate(cs, 7001, QStringLiteral("B"));
    EXPECT_EQ(names(), (QStringList{"A", "B*"}));
    // The database itself refuses a second selected template of a kind.
    EXPECT_NE(zqtest::errorNumberOf([] { exec("update TDBill set FSelected = 1 where FTranType = 7001"); }), 0);

    renameTemplate(cs, 7001, QStringLiteral("A"), QStringLiteral("甲"));
    deleteTemplate(cs, 7001, QStringLiteral("甲"));
    EXPECT_EQ(names(), QStringList{"B*"});
    EXPECT_EQ(scalar("select count(*) from TDBillDetail d where not exists "
                     "(select 1 from TDBill b where b.FTDBillID = d.FTDBillID)")
                  .toInt(),
              0);
}

TEST_F(TemplateDesigner, ObjectGridSavesWholeAndRefusesACellThatIsNoNumber)
{
    const int id = scalar("select FTDBillID from TDBill where FTranType = 7001 and FTDBillName = 'A'").toInt();
    {
        frmDesigerObjects w(cs, 7001, id, QStringLiteral("A"));
        ASSERT_EQ(w.Flex->Rows(), 3);
        w.cmdAdd_Click();
        w.Flex->setTextMatrix(3, 14, QStringLiteral("新对象"));
        w.Flex->setTextMatrix(3, 2, QStringLiteral("12abc"));
        w.cmdOk_Click();
        ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(zq::ui::MsgBoxHook::messages()[0].prompt, QStringLiteral("“左”非法的数字格式！"));
        EXPECT_FALSE(w.IsOk());
        EXPECT_EQ(objectsOf("A"), QStringLiteral("1:对象1:,4:对象4:"));

        w.Flex->setTextMatrix(3, 2, QStringLiteral("1500"));
        w.Flex->setTextMatrix(3, 0, QStringLiteral("4"));
        w.Flex->RemoveItem(1);
        w.cmdOk_Click();
        EXPECT_TRUE(w.IsOk());
    }
    EXPECT_EQ(objectsOf("A"), QStringLiteral("4:对象4:,4:新对象:"));

    // A value the table cannot take fails the save and keeps the old set.
    QList<TemplateObject> bad = templateObjects(cs, id);
    bad[0][2] = QStringLiteral("not a number");
    EXPECT_NE(zqtest::errorNumberOf([&] { saveTemplateObjects(cs, id, bad); }), 0);
    EXPECT_EQ(objectsOf("A"), QStringLiteral("4:对象4:,4:新对象:"));
}

TEST_F(TemplateDesigner, TheComponentOpensOnTheKindItIsGiven)
{
    registerComponents();
    auto designer = zq::com::createObject(QStringLiteral("ZqDesiger_Dll.Desiger"));
    ASSERT_TRUE(designer);
    frmDesiger w(cs, 7001);
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("txtTranType"))->isEnabled());
    EXPECT_EQ(w.lstTemplates->count(), 2);
    EXPECT_EQ(w.lstTemplates->item(0)->text(), QStringLiteral("A（默认）"));
    w.lstTemplates->setCurrentRow(1);
    w.cmdSelect_Click();
    EXPECT_EQ(names(), (QStringList{"A", "B*"}));
    EXPECT_TRUE(w.Changed());
    frmDesiger any(cs, 0);
    EXPECT_TRUE(any.findChild<QWidget *>(QStringLiteral("txtTranType"))->isEnabled());
}

}  // namespace
