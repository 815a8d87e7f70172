#pragma once
// A named push button that Enter does not press unless it is the focus:
// the windows decide their default button themselves.

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <initializer_list>

namespace zq::ui {

inline QPushButton *namedButton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The buttons in one row, at its right end.
inline QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *b : buttons) row->addWidget(b);
    return row;
}

}  // namespace zq::ui
