#pragma once
// The entry windows of the library by name, as RunBill and the bill list
// open them. A window that has not landed yet answers "component not
// available" (429); adding it is one registerBillWindow line.

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace zq::bills {

using BillWindowCreator = std::function<QWidget *()>;

void registerBillWindow(const QString &name, BillWindowCreator creator);
bool hasBillWindow(const QString &name);

// Makes the window, calls its Init with `init` (none: no Init), sets the
// `properties` and shows it: modal returns when it closes; modeless leaves
// it to live on its own.
void openBillWindow(const QString &name, const QVariantList &init, bool modal, const QVariantMap &properties = {});

}  // namespace zq::bills
