#pragma once
// The look the login library's windows share: a fixed-size dialog with a
// title and a close box only, outside the task bar.

#include <QDialog>
#include <QLayout>

namespace zq::login {

inline void makeFixedDialog(QDialog *w)
{
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                      | Qt::MSWindowsFixedSizeDialogHint);
    if (w->layout()) w->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace zq::login
