#pragma once
// ZqIkpnu_Init.RunInit: how the main program opens the opening-balance
// windows. init stores the account and user for the whole library; each
// window member opens a new window; CloseInit runs the close dialog and
// keeps its answer in InitStatus (1 closed, 0 open).

#include <QObject>

namespace zq::opening {

class RunInit : public QObject {
    Q_OBJECT
    Q_PROPERTY(short InitStatus READ InitStatus)
public:
    explicit RunInit(QObject *parent = nullptr) : QObject(parent) {}

    short InitStatus() const { return m_initStatus; }

    Q_INVOKABLE void init(const QString &New_PromptString, int CurUserID);
    Q_INVOKABLE void initStock();
    Q_INVOKABLE void initAssets();
    Q_INVOKABLE void CloseInit();
    Q_INVOKABLE void InitWLData(short ItemClassID);
    Q_INVOKABLE void InitAcct(short ItemClassID);

private:
    short m_initStatus = 0;
};

}  // namespace zq::opening
