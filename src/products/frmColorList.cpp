/*
 * Lets the user pick a product's colours by moving entries between the archive's list on the left
 * and the chosen list on the right. init must run before the window is shown: it fills the right
 * list from the product's colour text, then the left one with whatever is not chosen yet. Entries
 * are plain texts, "code*name" or just a name, and the two lists are matched by that text alone.
 * confirm joins the right list into the new colour text; cancelling leaves the text init was
 * given.
 */
#include "products/frmColorList.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/itemdata.h"
#include "products/module.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::products {

frmColorList::frmColorList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColorList"));
    setWindowTitle(QStringLiteral("颜色集"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *grid = new QGridLayout(this);
    // Makes a button with its object name and click handler; the layout it is added to gives it
    // its parent.
    auto button = [this](const char *name, const char *caption, void (frmColorList::*act)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QLatin1String(name));
        // A list passes Enter on to the dialog after activating its entry. An auto-default button
        // would then be pressed as well, and Enter is meant only to move a colour.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, act);
        return b;
    };
    grid->addWidget(new QLabel(QStringLiteral("颜色集合：")), 0, 0);
    grid->addWidget(button("Command3", "添加颜色(&N)", &frmColorList::addColors), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("选用颜色集合：")), 0, 3);
    m_lstColorList = new QListWidget;
    m_lstColorList->setObjectName(QStringLiteral("lstColorList"));
    m_lstColorSelect = new QListWidget;
    m_lstColorSelect->setObjectName(QStringLiteral("lstColorSelect"));
    grid->addWidget(m_lstColorList, 1, 0, 1, 2);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(button("Command1", "右移>(&S)", &frmColorList::moveRight));
    middle->addWidget(button("Command2", "<左移(&R)", &frmColorList::moveLeft));
    middle->addWidget(button("cmdSelectAll", "全选>>(&A)", &frmColorList::selectAll));
    middle->addWidget(button("cmdClearAll", "<<全清(&L)", &frmColorList::clearAll));
    middle->addStretch();
    grid->addLayout(middle, 1, 2);
    grid->addWidget(m_lstColorSelect, 1, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(button("cmdOK", "确定(&O)", &frmColorList::confirm));
    bottom->addWidget(button("cmdExit", "取消(&C)", &QDialog::reject));
    grid->addLayout(bottom, 2, 0, 1, 4);
    // A double click or Enter in a list moves its entry across.
    connect(m_lstColorList, &QListWidget::itemActivated, this, &frmColorList::moveRight);
    connect(m_lstColorSelect, &QListWidget::itemActivated, this, &frmColorList::moveLeft);
    resize(ui::twipsToPixels(7920), ui::twipsToPixels(4695));
}

// Resets the result and the first-show flag too, so the same window can be filled again for
// another product.
void frmColorList::init(int /*itemId*/, const QString &colorText)
{
    m_colorText = colorText;
    m_ok = false;
    m_firstActivate = true;
    m_lstColorSelect->clear();
    // Colours typed by code show as the archive's "code*name" entries.
    std::vector<ColorEntry> chosen = splitColors(colorText);
    try {
        db::Connection cn(GetConnString());
        // If the archive cannot be read, the message is shown and the colours stay as they were
        // split from the text.
        chosen = archiveColors(cn, chosen);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    for (const QString &entry : joinColors(chosen).split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_lstColorSelect->addItem(entry);
    // Has to come after the right list is filled, because entries found there are left out on the
    // left.
    fillArchiveList();
}

void frmColorList::fillArchiveList()
{
    m_lstColorList->clear();
    try {
        db::Recordset rs;
        // Builds the same text form as the chosen entries: number "01" and name "红" give "01*红",
        // and an empty or null number gives just "红". Class 21 holds the colours, the same class
        // addColors opens.
        rs.Open(QStringLiteral("select case when coalesce(FNumber, '') = '' then coalesce(FName, '') "
                               "else FNumber || '*' || coalesce(FName, '') end from t_Item where FItemClassID = 21 "
                               "order by FNumber collate \"C\", FName collate \"C\""),
                GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString entry = rs.value(0).toString();
            // The whole text must match, case included: "01*Red" on the right does not hide
            // "01*red" on the left.
            if (m_lstColorSelect->findItems(entry, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
                m_lstColorList->addItem(entry);
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmColorList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first row is preselected once per init; showing the window again later keeps the user's
    // place.
    if (!m_firstActivate) return;
    m_firstActivate = false;
    if (m_lstColorList->count() > 0) m_lstColorList->setCurrentRow(0);
}

// Moves the current entry to the end of the other list. It must also be selected, since a list can
// have a current row that is not; otherwise nothing happens.
void frmColorList::moveSelected(QListWidget *from, QListWidget *to)
{
    QListWidgetItem *item = from->currentItem();
    if (!item || !item->isSelected()) return;
    to->addItem(item->text());
    // takeItem hands the item over to the caller, so it is deleted here; its text was copied
    // before.
    delete from->takeItem(from->row(item));
}

void frmColorList::moveAll(QListWidget *from, QListWidget *to)
{
    while (from->count() > 0) to->addItem(from->takeItem(0)->text());
}

void frmColorList::moveRight() { moveSelected(m_lstColorList, m_lstColorSelect); }
void frmColorList::moveLeft() { moveSelected(m_lstColorSelect, m_lstColorList); }
void frmColorList::selectAll() { moveAll(m_lstColorList, m_lstColorSelect); }
void frmColorList::clearAll() { moveAll(m_lstColorSelect, m_lstColorList); }

// Opens the archive's browser on the colour class through the component registry, then reads the
// left list again so that new colours show up. The right list is not touched. After an error the
// left list stays as it was.
void frmColorList::addColors()
{
    try {
        auto browser = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));
        com::call(browser.get(), QStringLiteral("ShowItem"), {21, GetConnString(), false, GetUserID()});
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    fillArchiveList();
}

void frmColorList::confirm()
{
    m_ok = true;
    QString text;
    // Every entry ends with a comma, the last one too: "01*红,02*蓝,". An empty right list gives an
    // empty text, which still counts as confirmed.
    for (int i = 0; i < m_lstColorSelect->count(); ++i) text += m_lstColorSelect->item(i)->text() + QLatin1Char(',');
    m_colorText = text;
    accept();
}

}  // namespace zq::products
