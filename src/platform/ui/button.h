#pragma once
// A named push button that Enter does not press unless it is the focus:
// the windows decide their default button themselves.

#include <QPushButton>
#include <QString>

namespace zq::ui {

inline QPushButton *namedButton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace zq::ui
