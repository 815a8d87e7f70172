/*
 * Keeps one host object, built with its defaults on the first call. Callers get a reference, so a
 * function assigned there replaces the default for all.
 */
#include "exchange/exchangehost.h"

#include "ui/msgbox.h"

#include <QCoreApplication>

namespace zq::exchange {

ExchangeHost &exchangeHost()
{
    static ExchangeHost host{
        [] { return QString(); },
        [] { return 0; },
        [] { return 0; },
        [] { return 0; },
        [](QWidget *) { ui::MsgBox(QStringLiteral("请先进行参数设置！"), ui::mb::Exclamation); },
        [] { QCoreApplication::exit(0); },
    };
    return host;
}

}  // namespace zq::exchange
