// Saves whose link or server fails as they are committed: every save tells
// saved (with its bill's number) or not saved, true either way, and a second
// press never books the bill twice.

#include "billdata_fixture.h"

#include "billdata/PosData.h"
#include "billdata/PublicData.h"
#include "billdata/PurRkd.h"
#include "billdata/SFKData.h"
#include "cash/cashheader.h"
#include "common/savecheck.h"
#include "cuttingproxy.h"
#include "db/connectionstring.h"
#include "db/localserver.h"
#include "modal.h"
#include "settings/settings.h"
#include "ui/msgbox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <csignal>
#include <functional>
#include <libpq-fe.h>

using namespace billfixture;
using namespace zq::billdata;
using zqtest::Cut;

// Named: the unity build joins this file with others of the same names.
namespace lostanswers {

const QDate Day(2011, 9, 20);

// One save of each kind, on the module's connection string, returning its
// bill's number; and the count of such bills stored.
struct SavePath {
    const char *name;
    const char *lastStatement;   // what the proxy marks for the cuts after it
    std::function<QString()> save;
    const char *stored;          // select count(*) of the kind's bills
};

QString saveSale()
{
    PosData pos;
    pos.Init(GetConnString(), 2011, 9);
    RecordsetPtr rs = retailLines({"200 2 80 10.5 0 0 0"});
    const int id = pos.SaveData(1, Day, rs, Currency(80), Currency(80), Currency(), Currency(), Currency(), QString(),
                                QStringLiteral("早班"), Currency(), 0, 1, Currency(80), Currency(), Currency(),
                                RecordsetPtr(), Currency(), false, Currency(), Currency(), Currency(),
                                QStringLiteral("一号机"), 0, QString());
    return zqtest::scalar(GetConnString(), QStringLiteral("select FBillNo from ICStockBill where FInterID = ?"), {id})
        .toString();
}

QString savePurchase()
{
    PurRkd pur;
    pur.Init(GetConnString(), 2011, 9);
    QString billNo;
    int id = 0;
    RecordsetPtr rs = lines({"200 1 3 40"});
    pur.SaveData(112, Day, billNo, 1, 9, 5, QStringLiteral("进货"), 1, 1, id, rs, Currency(3), Currency(120), cells({}));
    return billNo;
}

QString savePayment()
{
    SFKData sfk;
    sfk.Init(GetConnString(), 2011, 9);
    QString billNo;
    sfk.SaveData(13, Day, billNo, 5, 9, 0, Currency(100), Currency(), {}, 1, 0, 0, 0);
    return billNo;
}

QString saveCashBill()
{
    zq::cash::CashContext ctx;
    ctx.connString = GetConnString();
    ctx.userId = 1;
    ctx.manager = true;
    QString billNo;
    zq::cash::saveCashHeader(ctx, 101, 0, Day,
                             {{QStringLiteral("FDate"), Day}, {QStringLiteral("FInAcctID"), 5},
                              {QStringLiteral("FSumAmount"), cur("150")}},
                             &billNo);
    return billNo;
}

const SavePath Paths[] = {
    {"counter sale", "zq_NextBillSeq", saveSale, "select count(*) from ICStockBill where FTranType = 99"},
    {"purchase receipt", "zq_SaveKey (FKey", savePurchase, "select count(*) from ICStockBill where FTranType = 112"},
    {"payment", "zq_SaveKey (FKey", savePayment, "select count(*) from WLBill where FTranType = 13"},
    {"cash bill", "zq_SaveKey (FKey", saveCashBill, "select count(*) from CashBill where FTranType = 101"},
};

class LostAnswers : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        zq::db::closeIdleConnections();
        zq::db::setSaveNotice([this](const QString &text) { notices << text; });
    }
    void TearDown() override
    {
        zq::db::setSaveNotice({});
        zq::db::setSaveCheckWait({});
        SetConnString(cs);
        zq::db::closeIdleConnections();
    }
    int stored(const SavePath &p) { return scalar(p.stored).toInt(); }
    QStringList notices;
};

// The link cut before the save's commit step (at the open month's hold, a
// statement before the last), after its last statement but before COMMIT,
// and after COMMIT with the answer withheld: the first two say 未保存 and
// the clerk's second press stores the bill once; the last says 已保存 with
// the number of the bill stored, and nothing is pressed again.
TEST_F(LostAnswers, EverySaveTellsSavedOrNotAndASecondPressNeverDoubles)
{
    struct CutCase {
        const char *name;
        Cut cut;
        bool atLastStatement;
        bool saved;
    };
    const CutCase cuts[] = {
        {"before the commit step", Cut::BeforeStatement, false, false},
        {"after the statement", Cut::AfterStatement, true, false},
        {"after COMMIT", Cut::AfterCommit, true, true},
    };
    for (const SavePath &path : Paths) {
        for (const CutCase &c : cuts) {
            SCOPED_TRACE(std::string(path.name) + ", " + c.name);
            notices.clear();
            const int before = stored(path);
            zqtest::CuttingProxy proxy(c.cut, c.atLastStatement ? QByteArray(path.lastStatement)
                                                                : QByteArray("zq_HoldOpenMonth"));
            SetConnString(proxy.connString(cs));
            QString billNo;
            QString said;
            try {
                billNo = path.save();
            } catch (const zq::Error &e) {
                said = e.description();
            }
            SetConnString(cs);
            zq::db::closeIdleConnections();
            EXPECT_TRUE(proxy.didCut());
            EXPECT_EQ(stored(path), before + (c.saved ? 1 : 0));
            if (c.saved) {
                EXPECT_TRUE(said.isEmpty()) << said.toStdString();
                ASSERT_FALSE(billNo.isEmpty());
                ASSERT_EQ(notices.size(), 1);
                EXPECT_TRUE(notices[0].startsWith(QStringLiteral("已保存，单号：%1。").arg(billNo)))
                    << notices[0].toStdString();
            } else {
                EXPECT_TRUE(said.startsWith(QStringLiteral("未保存："))) << said.toStdString();
                EXPECT_TRUE(notices.isEmpty());
                // The clerk presses save again: stored once.
                EXPECT_FALSE(path.save().isEmpty());
            }
            EXPECT_EQ(stored(path), before + 1);
        }
    }
}

// A bill checked, blanked out, restored or deleted from the bill list as
// its link is cut at the commit: told done or not done, and a second press
// neither refused ("没有需要审核的单据!") nor done twice. Round 0 works on
// bill 70, round 1 on bill 71.
TEST_F(LostAnswers, ABillsCheckBlankOutRestoreAndDeleteAreToldDoneOrNot)
{
    const struct {
        const char *name;
        bool blankedFirst;
        std::function<void(PublicData &, int id)> change;
        const char *done;   // 1 once the change is made on bill ?
    } cases[] = {
        {"check", false, [](PublicData &d, int id) { d.CheckBill(112, QString::number(id), 1); },
         "select count(*) from ICStockBill where FInterID = ? and FCheckerID = 1"},
        {"blank out", false, [](PublicData &d, int id) { d.DelBill(id, 112, 2011, 9, true); },
         "select count(*) from ICStockBill where FInterID = ? and FDeleted = 1"},
        {"restore", true, [](PublicData &d, int id) { d.UnblankOut(id, 112, 2011, 9); },
         "select count(*) from ICStockBill where FInterID = ? and FDeleted = 0"},
        {"delete", false, [](PublicData &d, int id) { d.DelBill(id, 112, 2011, 9, false); },
         "select 1 - count(*) from ICStockBill where FInterID = ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from ICStockBill where FInterID in (70, 71)");
        for (int id : {70, 71}) bill(id, 112, "2011-09-12", 1, 0, {"200 3 10.5"}, 9, c.blankedFirst ? 1 : 0);
        zqtest::expectLostAnswersSettled(
            cs,
            [&](const QString &through, int round) {
                PublicData data;
                data.Init(through);
                data.SetUserID(1);
                c.change(data, 70 + round);
            },
            [&](int round) { return scalar(c.done, {70 + round}).toInt(); });
    }
}

// The server's processes, killed at once as by a power cut: what its WAL
// had not flushed is gone, the transaction ids it had handed out too.
void crashServer(const QString &pgdata)
{
    QFile pidFile(pgdata + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) return;
    const pid_t postmaster = pid_t(QString::fromLatin1(pidFile.readLine()).trimmed().toInt());
    if (postmaster <= 0) return;
    ::kill(postmaster, SIGSTOP);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields[1].toInt() == postmaster) ::kill(pid, SIGKILL);
    }
    ::kill(postmaster, SIGKILL);
    for (int i = 0; i < 100 && ::kill(postmaster, 0) == 0; ++i) QThread::msleep(20);
}

// A till's sale whose server crashed before the commit reached it: after
// the restart another till's first sale takes the same transaction id. The
// first till is told 未保存 (its sale stays to be rung again), never the
// other sale's number; the books hold the other sale alone.
TEST_F(LostAnswers, AfterACrashAnotherSaleWithTheSameTransactionIdIsNotTakenForTheLostOne)
{
    const zq::db::LocalServer server;
    zq::db::Connection super(cs);
    // Nothing but the sales writes WAL or hands out ids while the server
    // goes down and comes back: its own writers stand still.
    const QStringList writers = zqtest::column(
        super, QStringLiteral("select pid::text from pg_stat_activity where backend_type in "
                              "('walwriter', 'background writer', 'autovacuum launcher', 'checkpointer')"));
    super.Close();
    zq::db::closeIdleConnections();
    for (const QString &pid : writers) ::kill(pid_t(pid.toInt()), SIGSTOP);

    zqtest::CuttingProxy proxy(Cut::AfterStatement, "zq_NextBillSeq");
    // The crash once the sale's statements ran, its transaction id taken,
    // and before its COMMIT reaches the server.
    QString lostXid;
    const QByteArray watch = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                 .arg(server.socketDir())
                                 .arg(server.port())
                                 .arg(zq::db::LocalServer::superUser(), zq::db::ConnectionString(cs).database())
                                 .toUtf8();
    proxy.onCut([&] {
        if (PGconn *pg = PQconnectdb(watch.constData()); PQstatus(pg) == CONNECTION_OK) {
            for (int i = 0; i < 200 && lostXid.isEmpty(); ++i) {
                PGresult *r = PQexec(pg, "select backend_xid::text from pg_stat_activity where backend_xid is not null "
                                         "and query like '%zq_SaveKey%' and pid <> pg_backend_pid()");
                if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) lostXid = QString::fromLatin1(PQgetvalue(r, 0, 0));
                PQclear(r);
                if (lostXid.isEmpty()) QThread::msleep(10);
            }
            PQfinish(pg);
        } else {
            PQfinish(pg);
        }
        QThread::msleep(100);
        crashServer(server.pgdata());
    });
    QString otherSale;
    QString otherXid;
    // The window's wait over the sale, as the program has it: it says what
    // it is doing and counts down; the cashier presses 再次检查 once the
    // server is back and the other till has sold.
    zq::common::installSaveChecks();
    zq::db::setSaveNotice([this](const QString &text) { notices << text; });
    QString waitSaid;
    int secondsShown = 0;
    zqtest::whenModal<zq::common::SaveCheckWait>([&](zq::common::SaveCheckWait *wait) {
        waitSaid = wait->findChild<QLabel *>()->text();
        secondsShown = wait->secondsLeft();
        zq::db::closeIdleConnections();
        zqtest::closeTestConnections();
        zq::db::LocalServer(server.pgdata()).start();
        SetConnString(cs);
        otherSale = saveSale();
        otherXid = scalar("select xmin::text from ICStockBill where FBillNo = ?", {otherSale}).toString();
        SetConnString(proxy.connString(cs));
        wait->checkNow()->click();
    });
    SetConnString(proxy.connString(cs));
    QString said;
    QString billNo;
    try {
        billNo = saveSale();
    } catch (const zq::Error &e) {
        said = e.description();
    }
    SetConnString(cs);
    zq::db::closeIdleConnections();
    for (const QString &pid : writers) ::kill(pid_t(pid.toInt()), SIGCONT);
    EXPECT_TRUE(proxy.didCut());
    EXPECT_TRUE(waitSaid.contains(QStringLiteral("正在核实是否已保存"))) << waitSaid.toStdString();
    EXPECT_GT(secondsShown, 0);
    // The case this is about: the server handed the lost sale's ids out
    // again, to the other sale.
    ASSERT_FALSE(lostXid.isEmpty());
    EXPECT_LE(otherXid.toLongLong(), lostXid.toLongLong());
    EXPECT_TRUE(billNo.isEmpty()) << "told saved as " << billNo.toStdString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("未保存："))) << said.toStdString();
    EXPECT_FALSE(said.contains(otherSale)) << said.toStdString();
    EXPECT_TRUE(notices.isEmpty());
    ASSERT_FALSE(otherSale.isEmpty());
    EXPECT_EQ(column("select FBillNo from ICStockBill where FTranType = 99"), QStringList{otherSale});
}

// The server gone for good as a sale is saved: after a while the wait over
// the sale offers 稍后核实; chosen, the sale's key and what was on screen are
// kept on the PC (in the settings, the owner's alone), the till is told it
// cannot say yet and goes on. At the next connection once the server is
// back, the cashier is told the sale's fate: its number saved, or not saved
// with the kept sale to ring again.
TEST_F(LostAnswers, ASaleLeftToCheckLaterIsToldAtTheNextConnection)
{
    struct Case {
        const char *name;
        Cut cut;
        bool saved;
    };
    const Case cases[] = {{"answer lost after COMMIT", Cut::AfterCommit, true},
                          {"cut before COMMIT", Cut::AfterStatement, false}};
    zq::common::installSaveChecks();
    zq::db::setSaveCheckTimes({0, 120});
    const QString screen = QStringLiteral("货号：200，数量：2，金额：80\n合计：80");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = stored(Paths[0]);
        zqtest::CuttingProxy proxy(c.cut, "zq_NextBillSeq");
        // The server goes away as the link is cut.
        proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
        QString waitSaid;
        zqtest::whenModal<zq::common::SaveCheckWait>([&](zq::common::SaveCheckWait *wait) {
            waitSaid = wait->findChild<QLabel *>()->text();
            ASSERT_NE(wait->checkLater(), nullptr);
            wait->checkLater()->click();
        });
        SetConnString(proxy.connString(cs));
        QString said;
        bool undecided = false;
        try {
            const zq::db::SaveScreen onScreen(screen);
            saveSale();
        } catch (const zq::Error &e) {
            said = e.description();
            undecided = zq::db::isUndecidedSave(e);
        }
        EXPECT_TRUE(proxy.didCut());
        EXPECT_TRUE(waitSaid.contains(QStringLiteral("稍后核实"))) << waitSaid.toStdString();
        EXPECT_TRUE(undecided) << said.toStdString();
        EXPECT_FALSE(said.startsWith(QStringLiteral("未保存"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("单据已记在本机"))) << said.toStdString();
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(zq::common::keptSaveCount(), 1);
        EXPECT_EQ(QFile::permissions(zq::settings::settingsFile()) & (QFile::ReadGroup | QFile::ReadOther), 0);

        // The server back: the next connection tells the sale's fate.
        zq::db::closeIdleConnections();
        proxy.refuseNewLinks(false);
        zq::ui::MsgBoxHook::clear();
        zq::db::Connection(proxy.connString(cs)).Close();
        SetConnString(cs);
        zq::db::closeIdleConnections();
        EXPECT_EQ(stored(Paths[0]), before + (c.saved ? 1 : 0));
        const QString told = zq::ui::MsgBoxHook::last().prompt;
        if (c.saved) {
            const QString billNo = scalar("select FBillNo from ICStockBill where FTranType = 99 order by FInterID desc limit 1")
                                       .toString();
            EXPECT_TRUE(told.contains(billNo + QStringLiteral(" 已保存"))) << told.toStdString();
        } else {
            EXPECT_TRUE(told.contains(QStringLiteral("未保存："))) << told.toStdString();
            EXPECT_TRUE(told.contains(screen)) << told.toStdString();
        }
        EXPECT_EQ(zq::common::keptSaveCount(), 0);
    }
    zq::db::setSaveCheckTimes({});
    zq::db::setSaveKeeper({});
    zq::db::setKeptSavesCheck({});
}

}  // namespace lostanswers
