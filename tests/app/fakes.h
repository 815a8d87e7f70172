#pragma once
// Stand-ins for the components the main window opens: each records the
// members called on it, so a test sees what the window handed over.

#include "app/module1.h"
#include "ui/flexgrid.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace apptest {

// "Member(arg,arg,…)" for every call, the account connection string shown as "cn".
inline QStringList &calls()
{
    static QStringList log;
    return log;
}

inline void record(const char *member, const QVariantList &args = {})
{
    QStringList shown;
    for (const QVariant &a : args) {
        const QString text = a.toString();
        shown << (text == zq::app::GetConnString() && !text.isEmpty() ? QStringLiteral("cn") : text);
    }
    calls() << QString::fromLatin1(member) + QLatin1Char('(') + shown.join(QLatin1Char(',')) + QLatin1Char(')');
}

class FakeRunBill : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void Init(const QString &cn, int userId, const QString &userName) { record("Init", {cn, userId, userName}); }
    Q_INVOKABLE void DoJcd() { record("DoJcd"); }
    Q_INVOKABLE void DoJhd() { record("DoJhd"); }
    Q_INVOKABLE void DoSkd() { record("DoSkd"); }
    Q_INVOKABLE void DoOtherBill(short tranType) { record("DoOtherBill", {tranType}); }
    Q_INVOKABLE void SearchBill(short tranType) { record("SearchBill", {tranType}); }
    Q_INVOKABLE void PrintBarCode() { record("PrintBarCode"); }
};

class FakeOrderBill : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void NewOrderBill(const QString &cn, int orgaId, const QString &name, const QString &store)
    {
        record("NewOrderBill", {cn, orgaId, name, store});
    }
    Q_INVOKABLE void QueryOrderBill(const QString &cn, int orgaId, const QString &name, const QString &store)
    {
        record("QueryOrderBill", {cn, orgaId, name, store});
    }
};

class FakeCashBill : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void Init(const QString &cn, int userId, const QString &userName) { record("Init", {cn, userId, userName}); }
    Q_INVOKABLE void NewBill(short tranType) { record("NewBill", {tranType}); }
    Q_INVOKABLE void SearchBill(short tranType) { record("SearchBill", {tranType}); }
    Q_INVOKABLE void RunReport(int reportId) { record("RunReport", {reportId}); }
};

class FakeReport : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void ShowReport(const QString &cn, int userId, const QString &userName, int reportId)
    {
        record("ShowReport", {cn, userId, userName, reportId});
    }
};

class FakeReceiveMsg : public QObject {
    Q_OBJECT
public:
    static inline int unread = 0;
    Q_INVOKABLE int DoReceive(const QString &cn, int userId)
    {
        record("DoReceive", {cn, userId});
        return unread;
    }
};

// The login component's operator change: answers with the user set here.
class FakeLogin : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString UserID READ UserID)
    Q_PROPERTY(QString UserName READ UserName)
public:
    static inline bool answerOk = false;
    static inline int nextUserId = 0;
    static inline QString nextUserName;
    // Runs while the dialog is open (another computer at work).
    static inline std::function<void()> meanwhile;

    Q_INVOKABLE void ReLogin(const QString &cn)
    {
        record("ReLogin", {cn});
        if (meanwhile) meanwhile();
        m_ok = answerOk;
    }
    bool OK() const { return m_ok; }
    QString UserID() const { return m_ok ? QString::number(nextUserId) : QString(); }
    QString UserName() const { return m_ok ? nextUserName : QString(); }

private:
    bool m_ok = false;
};

// The opening-balance component's close dialog, answering with InitStatus.
class FakeRunInit : public QObject {
    Q_OBJECT
    Q_PROPERTY(short InitStatus READ InitStatus)
public:
    static inline short status = 0;
    Q_INVOKABLE void init(const QString &cn, int userId) { record("init", {cn, userId}); }
    Q_INVOKABLE void CloseInit() { record("CloseInit"); }
    short InitStatus() const { return status; }
};

}  // namespace apptest

namespace apptest {

// The outside grid-format and page-setup components. A saved layout may
// show every column (showsEveryColumn), as a careless one would.
class FakeFormatGrid : public QObject {
    Q_OBJECT
public:
    static inline bool showsEveryColumn = false;
    Q_INVOKABLE void SetFormatWithoutHeader(QObject *grid, const QString &cn, const QString &key)
    {
        record("SetFormatWithoutHeader", {grid ? grid->objectName() : QString(), cn, key});
        if (auto *g = qobject_cast<zq::ui::FlexGrid *>(grid); g && showsEveryColumn) g->setColHidden(-1, false);
    }
    Q_INVOKABLE void WriteWidth(QObject *grid, const QString &cn, const QString &key, bool update)
    {
        record("WriteWidth", {grid ? grid->objectName() : QString(), cn, key, update});
    }
};

class FakePageSet : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void ShowPageSet(const QString &cn, const QString &key, int &cols, QObject *grid)
    {
        record("ShowPageSet", {cn, key, cols, grid ? grid->objectName() : QString()});
        cols = 99;
    }
};

// The grid printer: records the key, the title, the heading lines and the grid.
class FakePrinter : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void DoPrint(bool &printNow, const QString &cn, const QString &key, const QString &title,
                             const QVariant &lines, QObject *grid)
    {
        QStringList cells;
        for (const QVariant &row : lines.toList())
            for (const QVariant &cell : row.toList()) cells << QStringLiteral("[%1]").arg(cell.toString());
        record("DoPrint", {printNow, cn, key, title, cells.join(QString()), grid ? grid->objectName() : QString()});
    }
};

class FakeGetIp : public QObject {
    Q_OBJECT
public:
    static inline int made = 0;
    FakeGetIp() { ++made; }
    Q_INVOKABLE QString ReplaceIp(const QString &name) const { return QStringLiteral("10.0.0.9") + name.mid(name.indexOf(QLatin1Char(':'))); }
};

// An update service that has a version newer than any running one.
class FakeNewerVersion : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString getmaxver(const QString &program) const
    {
        record("getmaxver", {program});
        return QStringLiteral("99.0.0.0");
    }
};

}  // namespace apptest
