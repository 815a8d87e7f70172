// Esc in the settings and layout dialogs with a box's list open: the list
// closes and the dialog stays with what was typed; the next Esc closes the
// dialog. The key goes the way the windowing system hands it over (to the
// window that has the keyboard, through the shortcut check), with the guard
// the program installs at start.

#include "app/frmSetPara.h"
#include "app/module1.h"
#include "app/program/programcomponents.h"
#include "bills/frmDefPrint.h"
#include "dbcheck.h"
#include "pos/frmSetPara.h"
#include "pos/module.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/popupkeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using zq::ui::MsgBoxHook;

// A dialog; once it shows, `type` types into one of its boxes, `openList`
// opens one of its lists and `typed` reads back what was typed.
struct Opened {
    std::unique_ptr<QDialog> dialog;
    std::function<void()> type, openList;
    std::function<QString()> typed;
};

struct DialogCase {
    const char *name;
    std::function<Opened()> open;
    const char *typed;
    // The next Esc closes the dialog; the points grid, which holds the date
    // box, keeps Esc for itself whether a list was open or not.
    bool nextEscCloses = true;
};

void PrintTo(const DialogCase &c, std::ostream *os) { *os << c.name; }

// The calendar opens from the arrow at the box's right end.
void clickArrowOf(QDateEdit *edit) { QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, edit->height() / 2)); }

const DialogCase DialogCases[] = {
    {"ReceiptLayout",
     [] {
         auto *w = new zq::bills::frmDefPrint;
         w->Init(zq::app::GetConnString(), 1, QStringLiteral("管理员"));
         return Opened{std::unique_ptr<QDialog>(w), [w] { w->txtConText->setPlainText(QStringLiteral("欢迎光临")); },
                       [w] { w->cmbBillType->showPopup(); }, [w] { return w->txtConText->toPlainText(); }};
     },
     "欢迎光临"},
    {"TillSettings",
     [] {
         auto *w = new zq::pos::frmSetPara;
         auto *till = w->findChild<QComboBox *>(QStringLiteral("cmbMachine"));
         return Opened{std::unique_ptr<QDialog>(w), [till] { till->setEditText(QStringLiteral("002")); },
                       [till] {
                           till->setFocus();
                           till->showPopup();
                       },
                       [till] { return till->currentText(); }};
     },
     "002"},
    {"AccountSetSettings",
     [] {
         auto *w = new zq::app::frmSetPara;
         auto *rate = w->findChild<QLineEdit *>(QStringLiteral("txt_JfRate"));
         auto *grid = w->findChild<zq::ui::FlexGrid *>(QStringLiteral("FlexJf"));
         auto *date = w->findChild<QDateEdit *>(QStringLiteral("dtpDate"));
         return Opened{std::unique_ptr<QDialog>(w), [rate] { rate->setText(QStringLiteral("2.5")); },
                       [w, grid, date] {
                           w->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
                           grid->setRow(1);
                           grid->setCol(0);
                           QCoreApplication::processEvents();
                           clickArrowOf(date);
                       },
                       [rate] { return rate->text(); }};
     },
     "2.5", false},
};

class EscapeWithAListOpen : public ::testing::TestWithParam<DialogCase> {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered) zq::app::registerProgramComponents();
        registered = true;
        zq::ui::keepEscapeInPopups();
        cn = zqtest::freshAccountSet();
        zqtest::exec(cn, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1)"));
        zqtest::exec(cn, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values "
                                        "(501, 5, '01', '一店'), (502, 5, '02', '二店')"));
        zqtest::exec(cn, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values "
                                        "(501, '01', '一店'), (502, '02', '二店')"));
    }
    void SetUp() override
    {
        zq::app::SetConnString(cn);
        zq::app::SetUserID(1);
        zq::app::SetUserName(QStringLiteral("管理员"));
        zq::app::SetIsManager(true);
        zq::pos::module().cnStr = cn;
        zq::pos::module().userId = 1;
        MsgBoxHook::clear();
    }
    static inline QString cn;
};

void pressEscape(QDialog &d)
{
    QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

TEST_P(EscapeWithAListOpen, ClosesTheListAndKeepsTheDialogWithWhatWasTyped)
{
    Opened o = GetParam().open();
    QDialog &d = *o.dialog;
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    o.type();
    o.openList();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list did not open";

    pressEscape(d);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stays open";
    EXPECT_TRUE(d.isVisible()) << "Esc closed the dialog along with its list";
    EXPECT_EQ(o.typed(), QString::fromUtf8(GetParam().typed));

    if (GetParam().nextEscCloses) {
        pressEscape(d);
        EXPECT_FALSE(d.isVisible()) << "the second Esc did not close the dialog";
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    QStringList shown;
    for (const auto &m : MsgBoxHook::messages()) shown << m.prompt;
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EscapeWithAListOpen, ::testing::ValuesIn(DialogCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
