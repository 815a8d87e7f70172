#include "ui/popupkeys.h"

#include "ui/supertextbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace zq::ui;

namespace {

// A dialog with one box that has a list, something typed into it, and the
// box's list open.
struct ListCase {
    const char *name;
    // Makes the box in the dialog, types into it and opens its list; returns
    // the box's editor, whose text must survive.
    std::function<QLineEdit *(QDialog &)> open;
};

QLineEdit *comboBox(QDialog &d, bool editable)
{
    auto *box = new QComboBox(&d);
    box->setEditable(editable);
    box->addItems({QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")});
    d.layout()->addWidget(box);
    auto *typed = new QLineEdit(QStringLiteral("已输入的内容"), &d);
    d.layout()->addWidget(typed);
    box->setFocus();
    box->showPopup();
    return editable ? box->lineEdit() : typed;
}

void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }

const ListCase ListCases[] = {
    {"ComboBoxList", [](QDialog &d) { return comboBox(d, false); }},
    {"EditableComboBoxList", [](QDialog &d) { return comboBox(d, true); }},
    {"PickListOfATextBox",
     [](QDialog &d) {
         auto *box = new SuperTextbox(QStringLiteral("收款账户："), &d);
         for (const char *item : {"现金", "银行存款"}) box->AddItem(QString::fromUtf8(item));
         d.layout()->addWidget(box);
         box->SetFocus();
         box->setText(QStringLiteral("现"));
         box->findChild<QToolButton *>(QStringLiteral("listButton"))->click();
         return box->findChild<QLineEdit *>();
     }},
};

class PopupEscape : public ::testing::TestWithParam<ListCase> {
protected:
    static void SetUpTestSuite() { keepEscapeInPopups(); }
};

// The key comes the way the windowing system hands it over: to the window
// that has the keyboard, and through the shortcut check first.
void pressEscape(QDialog &d)
{
    QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

TEST_P(PopupEscape, ClosesTheListOnlyAndTheNextEscClosesTheDialog)
{
    QDialog d;
    new QVBoxLayout(&d);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QLineEdit *edit = GetParam().open(d);
    const QString typed = edit->text();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list did not open";

    pressEscape(d);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stays open";
    EXPECT_TRUE(d.isVisible()) << "Esc closed the dialog along with the list";
    EXPECT_EQ(edit->text(), typed);

    pressEscape(d);
    EXPECT_FALSE(d.isVisible()) << "the second Esc did not close the dialog";
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Lists, PopupEscape, ::testing::ValuesIn(ListCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
