/*
 * Holds the accepted till in m_till and lets the edit text differ from it only until takeTyped has
 * judged the entry. Filling and setTill block the box's signals; only takeTyped emits tillChanged.
 */
#include "pos/tillbox.h"

#include "core/error.h"
#include "pos/counterdata.h"
#include "ui/msgbox.h"

#include <QLineEdit>

namespace zq::pos {

TillBox::TillBox(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cmbMachine"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(6);
    setToolTip(tillNumberMessage());
    connect(this, &QComboBox::activated, this, [this](int) { takeTyped(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &TillBox::takeTyped);
}

void TillBox::fillFor(const QString &cn, int stockId)
{
    const QSignalBlocker block(this);
    clear();
    addItem(QString());
    if (stockId > 0) addItems(storeTills(cn, stockId));
    setEditText(m_till);
}

QString TillBox::till() const { return m_till; }

void TillBox::setTill(const QString &till)
{
    m_till = tillNumber(till).value_or(till);
    const QSignalBlocker block(this);
    const int at = findText(m_till);
    // An unlisted till gives -1, which empties the edit text, so the text is set afterwards.
    setCurrentIndex(at);
    setEditText(m_till);
}

void TillBox::takeTyped()
{
    const std::optional<QString> t = tillNumber(currentText());
    if (!t) {
        // Put back before the message opens, because losing the focus can finish editing again and
        // rerun this method.
        setEditText(m_till);
        ui::MsgBox(tillNumberMessage(), ui::mb::Exclamation);
        setFocus();
        return;
    }
    setEditText(*t);
    if (*t == m_till) return;
    m_till = *t;
    emit tillChanged(m_till);
}

}  // namespace zq::pos
