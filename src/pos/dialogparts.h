#pragma once
// Small pieces the counter's dialogs build themselves from.

#include <QFormLayout>
#include <QLineEdit>
#include <QString>

namespace zq::pos {

// A named text box on a captioned row of the form.
inline QLineEdit *formBox(QWidget *parent, QFormLayout *form, const char *name, const QString &caption, bool enabled = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEnabled(enabled);
    form->addRow(caption, e);
    return e;
}

}  // namespace zq::pos
