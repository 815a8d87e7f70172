#pragma once
// What the exchange windows take from the program that opens them: the
// login's account set and user, the start month, the settings dialog and
// the end of the program. The main program fills it at start; the windows
// themselves are made with only their parent.

#include <QString>
#include <functional>

class QWidget;

namespace zq::exchange {

struct ExchangeHost {
    std::function<QString()> connString;
    std::function<int()> userId;
    std::function<int()> startYear;
    std::function<int()> startPeriod;
    // "请先进行参数设置！" and the settings dialog, modal.
    std::function<void(QWidget *parent)> askForSettings;
    // The five-day rule: ends the program with its windows and connections
    // closed, without the exit question and without another exchange.
    std::function<void()> quitProgram;
};
// Defaults: no account set, the settings message only, and quitting by
// leaving every event loop.
ExchangeHost &exchangeHost();

}  // namespace zq::exchange
