// A new store's first use of windows that are reached only by name: the
// receipt layout from the main window and from the counter, and the
// template choice behind every stock bill window's 预览 and 打印. Each
// starts as a fresh process would, before any bill window has been opened.

#include "app/frmMain.h"
#include "app/module1.h"
#include "app/program/programcomponents.h"
#include "bills/billwindows.h"
#include "bills/frmDefPrint.h"
#include "bills/frmTDFmtSelect.h"
#include "bills/module.h"
#include "core/currency.h"
#include "dbcheck.h"
#include "modal.h"
#include "pos/frmMain.h"
#include "pos/module.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using zq::ui::MsgBoxHook;

class FirstUse : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool done = false;
        if (!done) zq::app::registerProgramComponents();
        done = true;
        cn = zqtest::freshAccountSet();
        zqtest::exec(cn, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1)"));
        zqtest::exec(cn, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values "
                                        "(501, 5, '01', '一店'), (502, 5, '02', '二店')"));
        zqtest::exec(cn, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values "
                                        "(501, '01', '一店'), (502, '02', '二店')"));
    }
    void SetUp() override
    {
        // What a fresh process has: no bill window opened, so the bills
        // library knows no account set.
        zq::bills::SetConnString({});
        MsgBoxHook::clear();
    }

    static QStringList stores(const zq::bills::frmDefPrint &w)
    {
        QStringList out;
        for (int i = 0; i < w.cmbStock->count(); ++i) out << w.cmbStock->itemText(i);
        return out;
    }
    static QStringList messages()
    {
        QStringList out;
        for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    static inline QString cn;
};

// The layout window's text area stays left of its controls, wherever the
// window is opened from.
void expectTextAreaClear(zq::bills::frmDefPrint &w)
{
    w.adjustSize();
    const QRect text = w.txtConText->geometry();
    for (QWidget *side : {static_cast<QWidget *>(w.txtHdrRows), static_cast<QWidget *>(w.cmbPort),
                          static_cast<QWidget *>(w.xpcmdbutton1)}) {
        const QRect r(side->mapTo(&w, QPoint(0, 0)), side->size());
        EXPECT_FALSE(text.intersects(r)) << side->objectName().toStdString();
    }
}

TEST_F(FirstUse, ReceiptLayoutFromTheMainWindow)
{
    zq::app::SetConnString(cn);
    zq::app::SetUserID(1);
    zq::app::SetUserName(QStringLiteral("管理员"));
    zq::app::frmMain main;
    main.RunMenuTool(QStringLiteral("MnuPosDesiger"));
    zq::bills::frmDefPrint *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<zq::bills::frmDefPrint *>(top); d && d->isVisible()) w = d;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stores(*w), (QStringList{QStringLiteral("一店"), QStringLiteral("二店")}));
    EXPECT_GT(w->lstField->count(), 0) << "the kind's variables";
    expectTextAreaClear(*w);
    w->close();
}

TEST_F(FirstUse, ReceiptLayoutFromTheCounter)
{
    zq::pos::module().cnStr = cn;
    zq::pos::module().userId = 1;
    zq::pos::module().userName = QStringLiteral("管理员");
    zq::pos::frmMain screen;
    QStringList seen;
    zqtest::whenModal<zq::bills::frmDefPrint>([&](zq::bills::frmDefPrint *w) {
        seen = stores(*w);
        expectTextAreaClear(*w);
        w->reject();
    });
    screen.clickTool(QStringLiteral("billdesiger_1"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("一店"), QStringLiteral("二店")}));
}

// The print tools of the stock bill windows: the kind each prints under and
// the template a new account set has for it, through the call the tools make.
struct PrintCase {
    const char *window;
    int printKind;
};
void PrintTo(const PrintCase &c, std::ostream *os) { *os << c.window << " " << c.printKind; }

class BillPrintTools : public FirstUse, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(BillPrintTools, OpenTheTemplateChoiceByName)
{
    const PrintCase &c = GetParam();
    zq::bills::InitModule(cn, 1, QStringLiteral("管理员"));
    QStringList listed;
    zqtest::whenModal<zq::bills::frmTDFmtSelect>([&](zq::bills::frmTDFmtSelect *w) {
        for (int r = 1; r < w->Flex->Rows(); ++r) listed << w->Flex->TextMatrix(r, zq::bills::frmTDFmtSelect::ColName);
        w->reject();
    });
    zq::bills::openBillWindow(QStringLiteral("frmTDFmtSelect"),
                              {c.printKind, false, 1, zq::Currency::fromString(QStringLiteral("12.50")).toVariant()},
                              true);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    // A new account set has the standard template of each kind.
    EXPECT_EQ(listed, QStringList{QStringLiteral("标准格式")});
}

INSTANTIATE_TEST_SUITE_P(Windows, BillPrintTools,
                         ::testing::Values(PrintCase{"purchase receipt", 12}, PrintCase{"purchase return", 14},
                                           PrintCase{"purchase order", 11}, PrintCase{"transfer", 31},
                                           PrintCase{"other receipt", 115}, PrintCase{"other issue", 125}));

}  // namespace
