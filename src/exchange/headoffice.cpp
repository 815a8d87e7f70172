#include "exchange/headoffice.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/billcopy.h"
#include "exchange/mastercopy.h"
#include "exchange/rowwriter.h"
#include "exchange/runfailure.h"
#include "settings/settings.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace zq::exchange {

// A head office on this PC's own server is written as its work login.
QString headOfficeConnString(const common::HeadOfficeLink &link, const QString &server, const QString &database)
{
    const QString name = headOfficeDatabaseName(link, server, database);
    return database::connectionString(database::workLogin({server, link.user, link.password}, name), name);
}

std::optional<QString> findHeadOfficeDatabase(const common::HeadOfficeLink &link, const QString &server,
                                              const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty()) return std::nullopt;
    // A head office that does not answer should not hold the run long
    // before its own connection says so.
    db::Connection master;
    try {
        const database::ServerLogin login{server, link.user, link.password};
        master.Open(database::connectionString(database::workLogin(login, database::masterDatabaseName()),
                                               database::masterDatabaseName(), 5));
    } catch (const Error &e) {
        // A server without the account-set list: only a database's name
        // can be meant there.
        if (e.sqlState() == QLatin1String("3D000")) return name;
        throw;
    }
    auto listed = master.OpenRecordset(QStringLiteral("select FDbFileName from zq_DbList where FDbName = ? "
                                                      "and coalesce(FDbFileName, '') <> '' limit 1"),
                                       {name});
    if (!listed->Eof()) return listed->Fields(0).toString();
    // Sets were linked by their database's name before.
    if (master.OpenRecordset(QStringLiteral("select exists (select 1 from pg_database where datname = ?)"), {name})
            ->Fields(0)
            .toBool())
        return name;
    return std::nullopt;
}

QString headOfficeDatabaseName(const common::HeadOfficeLink &link, const QString &server, const QString &typed)
{
    try {
        if (const auto found = findHeadOfficeDatabase(link, server, typed)) return *found;
    } catch (const Error &e) {
        qInfo("zq: the head office's account-set list could not be read: %s", qPrintable(e.description()));
    }
    return typed;
}

namespace {
bool catalogueEmpty(db::Connection &cn)
{
    return cn.OpenRecordset(QStringLiteral("select not exists (select 1 from t_ICItem)"))->Fields(0).toBool();
}
}  // namespace

bool storeCatalogueEmpty(const QString &storeConn)
{
    db::Connection cn(storeConn);
    return catalogueEmpty(cn);
}

QString missingLinkSetting(const common::HeadOfficeLink &link, bool download)
{
    // Captions as the settings dialog shows them.
    QList<QPair<const QString *, QString>> needed{{&link.server, QStringLiteral("服务器名称")},
                                                  {&link.uploadDb, QStringLiteral("上传帐套")},
                                                  {&link.uploadOrgaNo, QStringLiteral("上传仓库代码")}};
    if (download)
        needed += {{&link.downloadDb, QStringLiteral("下载帐套")},
                   {&link.acceptSupplier, QStringLiteral("接收供应商")},
                   {&link.acceptStock, QStringLiteral("接收仓库")}};
    for (const auto &[value, caption] : needed)
        if (value->trimmed().isEmpty()) return QStringLiteral("参数“%1”没有设置，请先进行参数设置！").arg(caption);
    return {};
}

namespace {
const QString DownApp = QStringLiteral("Zqsyjxc");
const QString DownSection = QStringLiteral("DownLoadPara");
const QString DownKey = QStringLiteral("DownDate");
}  // namespace

int daysSinceLastExchange(const QDate &today)
{
    const QDate last = QDate::fromString(settings::GetSetting(DownApp, DownSection, DownKey).trimmed(), Qt::ISODate);
    return last.isValid() ? int(last.daysTo(today)) : 0;
}

void rememberExchange(const QDate &today)
{
    settings::SaveSetting(DownApp, DownSection, DownKey, today.toString(Qt::ISODate));
}

FailureVerdict judgeFailure(const Error &error, const QString &server, int daysSinceLast)
{
    if (error.kind() != DbErrorKind::Unreachable) return {false, error.description()};
    if (daysSinceLast > 5)
        return {true, QStringLiteral("连接服务器“%1”失败，已经超过5天未交互数据，您只有在交互数据成功后才能继续使用本软件！")
                          .arg(server)};
    return {false, failureText(error, server, QStringLiteral("不能下载"))};
}

QString failureText(const Error &error, const QString &server, const QString &notDone)
{
    if (error.number() == RunFailedNumber || error.kind() != DbErrorKind::Unreachable) return error.description();
    return QStringLiteral("连接服务器“%1”失败，%2！").arg(server, notDone);
}

int findByCodeOrName(db::Connection &cn, const QString &table, const QString &value, const QString &ambiguous)
{
    auto byCode = cn.OpenRecordset(QStringLiteral("select FItemID from %1 where FNumber = ? order by FItemID limit 1").arg(table),
                                   {value});
    if (!byCode->Eof()) return byCode->Fields(0).toInt();
    auto byName = cn.OpenRecordset(QStringLiteral("select FItemID from %1 where FName = ? order by FItemID limit 2").arg(table),
                                   {value});
    if (byName->Eof()) return 0;
    const int id = byName->Fields(0).toInt();
    byName->MoveNext();
    if (!byName->Eof()) zq::raise(ambiguous);
    return id;
}

QString uploadMarkText(int sent)
{
    return QStringLiteral("%1 张单据已上传到总部；本店的上传标记未能写上，下次上传时将重新发送并替换总部的副本，不会重复。")
        .arg(sent);
}

QString storeMissingText(const QString &uploadOrgaNo)
{
    return QStringLiteral("目标帐套找不到分销商编号“%1”，不能上传！").arg(uploadOrgaNo);
}

int findUploadStore(const QString &uploadConn, const QString &uploadOrgaNo, QString *name)
{
    db::Connection ho(uploadConn);
    auto rs = ho.OpenRecordset(QStringLiteral("select FItemID, coalesce(FName, '') from t_Stock where FNumber = ? "
                                              "order by FItemID limit 1"),
                               {uploadOrgaNo});
    if (rs->Eof()) return 0;
    if (name) *name = rs->Fields(1).toString();
    return rs->Fields(0).toInt();
}

int countUnsentBills(const QString &storeConn)
{
    const db::Condition rule = storeUploadOptions(0, {}, false).select;
    db::Connection cn(storeConn);
    return cn.OpenRecordset(QStringLiteral("select count(*) from ICStockBill h where ") + rule.sql, rule.values)
        ->Fields(0)
        .toInt();
}

void refuseOnCounterSet(const QString &storeConn)
{
    db::Connection cn(storeConn);
    if (cn.OpenRecordset(QStringLiteral("select exists (select 1 from zq_DownLoadMark)"))->Fields(0).toBool())
        zq::raise(QStringLiteral("本帐套是离线收银台的帐套，只与门店的主帐套交换数据，不能与总部交换数据！"));
}

namespace {
// The run's first look at the store, told as the run tells its failures.
void refuseOnCounterSetForRun(const QString &storeConn, const QString &left)
{
    try {
        refuseOnCounterSet(storeConn);
    } catch (const Error &e) {
        throw runFailure(e, {serverOf(storeConn), {}}, left);
    }
}
}  // namespace

std::optional<QPair<int, int>> openingDue(const QString &storeConn)
{
    db::Connection cn(storeConn);
    auto rs = cn.OpenRecordset(QStringLiteral(
        "select coalesce(zq_SettingInt('Closed'), 0) = 1 and coalesce(zq_SettingInt('UpLoadInitDataOk'), 0) <> 1, "
        "coalesce(zq_SettingInt('StartYear'), 0), coalesce(zq_SettingInt('StartPeriod'), 0)"));
    if (!rs->Fields(0).toBool()) return std::nullopt;
    return QPair<int, int>{rs->Fields(1).toInt(), rs->Fields(2).toInt()};
}

QString openingNotSentText(const QString &why)
{
    return QStringLiteral("本店的期初数据没有上传到总部：%1\n总部的本店库存暂时只含已上传的单据，下次交互时将再次上传期初数据。")
        .arg(why);
}

namespace {

// A store that downloads its dispatches without prices takes them at 0 and
// costs its sales at 0; the head office knows the prices and takes the
// goods into the store's row at them. So that its books of that store add
// up, it costs the store's sales and issues there itself, as the store
// would have with the prices: at the store row's average of each open
// month (its balance before the month and the month's receipts, the
// dispatches at their prices), month after month. The store's own costs
// stay as the setting makes them. Inside the caller's transaction, which
// holds the open month; the months the head office has closed keep what
// they hold.
void costStoreAtDispatchPrices(db::Connection &ho, int storeId, int openMonth)
{
    const QString bills = QStringLiteral(
        "select h.FInterID from ICStockBill h where h.FTranType in (99, 25) and h.FCostsKept = 1 "
        "and h.FOutStockID = ? and h.FDate between ?::date and ?::date and coalesce(h.FDeleted, 0) = 0");
    const int last = ho.OpenRecordset(QStringLiteral("select coalesce(max(extract(year from FDate) * 12 + extract(month from FDate)), 0) "
                                                     "from ICStockBill where FTranType in (99, 25) and FCostsKept = 1 "
                                                     "and FOutStockID = ?"),
                                      {storeId})
                         ->Fields(0)
                         .toInt();
    for (int n = openMonth; n <= last; ++n) {
        const QDate first((n - 1) / 12, (n - 1) % 12 + 1, 1);
        const QVariantList range{storeId, first, first.addMonths(1).addDays(-1)};
        ho.Execute(QStringLiteral("with b as (") + bills + QStringLiteral("), "
                   "items as (select array(select distinct e.FItemID from ICStockBillEntry e join b on b.FInterID = e.FInterID "
                   "                       where e.FEntryID >= 0 and e.FItemID is not null) as a), "
                   "beg as (select v.FItemID, v.FQty, v.FAmount from items, "
                   "        zq_StockValueAt(?::date - 1, ?, null, null, null, items.a) v), "
                   "came as (select l.FItemID, sum(l.FSign * l.FNetQty) as q, sum(l.FSign * l.FValue) as v "
                   "         from items, zq_StockLegs(?::date, ?::date, ?, null, null, null, items.a) l "
                   "         where l.FTranType in (112, 114, 115, 12, 14, 15) "
                   "            or (l.FTranType in (22, 24) and l.FSide = 'I') group by l.FItemID), "
                   "unit as (select i.id, coalesce(round((coalesce(g.FAmount, 0) + coalesce(c.v, 0)) "
                   "                 / nullif(coalesce(g.FQty, 0) + coalesce(c.q, 0), 0), 4), 0) as u "
                   "         from items, unnest(items.a) as i(id) left join beg g on g.FItemID = i.id "
                   "         left join came c on c.FItemID = i.id) "
                   "update ICStockBillEntry e set FUnitCost = unit.u, FCost = round(coalesce(e.FQty, 0) * unit.u, 4), "
                   "  FPrice = case when h.FTranType = 25 then unit.u else e.FPrice end, "
                   "  FAmount = case when h.FTranType = 25 then round(coalesce(e.FQty, 0) * unit.u, 4) else e.FAmount end "
                   "from b join ICStockBill h on h.FInterID = b.FInterID, unit "
                   "where e.FInterID = b.FInterID and e.FEntryID >= 0 and e.FItemID = unit.id "
                   "and (e.FUnitCost is distinct from unit.u or e.FCost is distinct from round(coalesce(e.FQty, 0) * unit.u, 4))"),
                   range + QVariantList{first, storeId, first, first.addMonths(1).addDays(-1), storeId});
        ho.Execute(QStringLiteral("with b as (") + bills + QStringLiteral(") "
                   "update ICStockBill h set FSumCost = t.cost, "
                   "  FSumProfit = case when h.FTranType = 99 then coalesce(h.FSumAmount, 0) - t.cost else h.FSumProfit end, "
                   "  FSumAmount = case when h.FTranType = 25 then t.amount else h.FSumAmount end "
                   "from (select e.FInterID as id, sum(coalesce(e.FCost, 0)) as cost, sum(coalesce(e.FAmount, 0)) as amount "
                   "      from ICStockBillEntry e join b on b.FInterID = e.FInterID where e.FEntryID >= 0 group by 1) t "
                   "where h.FInterID = t.id and (h.FSumCost is distinct from t.cost "
                   "  or (h.FTranType = 25 and h.FSumAmount is distinct from t.amount))"),
                   range);
    }
}

// The store's setting, read where its bills are.
bool downloadsWithoutPrices(const QString &storeConn)
{
    db::Connection cn(storeConn);
    return cn.OpenRecordset(QStringLiteral("select coalesce(zq_SettingInt('DontDownLoadInPrice'), 0) = 1"))->Fields(0).toBool();
}

// What the store's upload went to, costed there at the dispatches' prices.
void costUploadAtDispatchPrices(const QString &uploadConn, int storeId)
{
    db::Connection ho(uploadConn);
    db::Transaction t(ho);
    const int openMonth = ho.OpenRecordset(QStringLiteral("select zq_LockOpenMonth()"))->Fields(0).toInt();
    costStoreAtDispatchPrices(ho, storeId, openMonth);
    t.markSave();
    t.commit();
}

}  // namespace

UploadOutcome uploadStoreBills(const QString &storeConn, const QString &uploadConn, const QString &uploadOrgaNo,
                               bool manual, const std::function<void(const QString &, int, int)> &progress,
                               bool withOpening)
{
    refuseOnCounterSetForRun(storeConn, QStringLiteral("本次没有上传任何单据"));
    // A lost answer looked up in seconds: sent again, the bills replace their copies.
    const db::QuickSaveCheck quick(LostAnswerSeconds);
    UploadOutcome out;
    QString storeName;
    int storeId = 0;
    RunStage stage{serverOf(uploadConn), {}};
    try {
        { db::Connection reach(uploadConn); }
        stage.doing = QStringLiteral("正在查找总部的门店编号");
        storeId = findUploadStore(uploadConn, uploadOrgaNo, &storeName);
    } catch (const Error &e) {
        throw runFailure(e, stage, QStringLiteral("本次没有上传任何单据"));
    }
    if (storeId == 0) {
        out.kind = UploadOutcome::StoreMissing;
        return out;
    }
    // The store's opening goes up with the first run that can send it: until
    // the head office holds it, its stock of the store is the bills alone.
    if (const auto start = withOpening ? openingDue(storeConn) : std::optional<QPair<int, int>>()) {
        try {
            uploadOpeningStock(storeConn, uploadConn, storeId, start->first, start->second);
            out.openingSent = true;
        } catch (const Error &e) {
            if (e.kind() == DbErrorKind::Unreachable) throw;
            out.openingNotSent = openingNotSentText(e.description());
        }
    }
    BillCopyOptions o = storeUploadOptions(storeId, storeName, manual);
    o.progress = progress;
    // A refusal of the bills must not say that nothing went when the opening did.
    if (out.openingSent) o.notDone = QStringLiteral("本店的期初数据已上传到总部，但本次没有上传任何单据");
    BillCopyResult r;
    try {
        r = copyBills(storeConn, uploadConn, o);
    } catch (const Error &e) {
        if (!out.openingSent || e.number() == RunFailedNumber || e.kind() == DbErrorKind::Unreachable) throw;
        throw Error(RunFailedNumber, QStringLiteral("本店的期初数据已上传到总部，但本次没有上传任何单据：") + e.description(),
                    e.kind(), e.sqlState());
    }
    out.kind = r.stored > 0 ? UploadOutcome::Sent : UploadOutcome::NothingToSend;
    if ((r.stored > 0 || out.openingSent) && downloadsWithoutPrices(storeConn)) {
        // The bills are there either way: what a month held by a close or a
        // link lost leaves, the next run does.
        try {
            costUploadAtDispatchPrices(uploadConn, storeId);
        } catch (const Error &e) {
            qWarning("zq: the store's bills were not yet costed at the dispatches' prices at the head office: %s",
                     qPrintable(e.description()));
        }
    }
    out.sent = r.stored;
    out.replaced = r.replaced;
    out.markError = r.markError;
    out.takenInClosedMonths = r.takenInClosedMonths;
    return out;
}

namespace {

// The dispatch bills (and returns) the store has taken are, in the head
// office's books, a transfer into (out of) the store's own row there: those
// that name no store of their own take it, and the balances of the months
// the head office has closed since the first of them are carried again for
// that store. One transaction of the head office; the next run does what a
// failed one left.
void dispatchesIntoStore(db::Connection &ho, int customerId, const QString &uploadOrgaNo, bool withoutPrices)
{
    if (uploadOrgaNo.trimmed().isEmpty()) return;
    db::Transaction t(ho);
    auto rs = ho.OpenRecordset(QStringLiteral("select FItemID from t_Stock where FNumber = ? order by FItemID limit 1"),
                               {uploadOrgaNo});
    if (rs->Eof()) return;
    const int storeId = rs->Fields(0).toInt();
    const int openMonth = ho.OpenRecordset(QStringLiteral("select zq_LockOpenMonth()"))->Fields(0).toInt();
    const QDate first = ho.OpenRecordset(QStringLiteral("with m as (update ICStockBill set FInStockID = ? "
                                                        "where FTranType in (22, 24) and FOrgaID = ? and FDownLoad = 1 "
                                                        "and coalesce(FInStockID, 0) = 0 "
                                                        "and FOutStockID is distinct from ? returning FDate) "
                                                        "select min(FDate) from m"),
                                         {storeId, customerId, storeId})
                            ->Fields(0)
                            .toDate();
    if (first.isValid() && first.year() * 12 + first.month() < openMonth)
        ho.Execute(QStringLiteral("select zq_RederiveStockBalances(?::date, array[?]::integer[])"), {first, storeId});
    if (withoutPrices) costStoreAtDispatchPrices(ho, storeId, openMonth);
    t.markSave();
    t.commit();
}

}  // namespace

DownloadOutcome downloadFromHeadOffice(const QString &storeConn, const QString &downloadConn,
                                       const common::HeadOfficeLink &link, const DownloadChoice &choice,
                                       const Progress &progress)
{
    const QString left = QStringLiteral("本次没有下载任何资料和单据");
    refuseOnCounterSetForRun(storeConn, left);
    // A lost answer looked up in seconds: taken again, the bills replace their copies.
    const db::QuickSaveCheck quick(LostAnswerSeconds);
    const QString headOffice = serverOf(downloadConn);
    RunStage stage{headOffice, {}};
    const auto say = [&](const QString &caption) {
        stage.doing = caption;
        if (progress) progress(caption);
    };
    BillCopyOptions o;
    MasterCopyOptions m;
    std::unique_ptr<BillCopy> bills;
    std::shared_ptr<const master_copy::SourceData> master;
    db::Connection ho;
    DownloadOutcome out;
    bool committed = false;
    try {
        // The store's customer number at the head office, then the store's
        // receiving supplier and store: the bills read below carry them.
        ho.Open(downloadConn);
        stage.doing = QStringLiteral("正在查找总部的客户编号");
        int customerId = 0;
        {
            auto rs = ho.OpenRecordset(QStringLiteral("select FItemID from t_Organization where FNumber = ? "
                                                      "order by FItemID limit 1"),
                                       {link.downloadOrgaNo});
            if (rs->Eof()) zq::raise(QStringLiteral("客户编号“%1”找不到，不能下载！").arg(link.downloadOrgaNo));
            customerId = rs->Fields(0).toInt();
        }
        int supplierId = 0, stockId = 0;
        bool firstRun = false;
        {
            stage = {serverOf(storeConn), {}};
            db::Connection cn(storeConn);
            stage.doing = QStringLiteral("正在查找本店的接收供应商和仓库");
            supplierId = findByCodeOrName(cn, QStringLiteral("t_Supplier"), link.acceptSupplier,
                                          QStringLiteral("接收帐套有两个供应商名为“%1”，请在参数设置中填写供应商代码！")
                                              .arg(link.acceptSupplier));
            if (supplierId == 0)
                zq::raise(QStringLiteral("接收帐套找不到供应商“%1”，请先到参数设置中设置！").arg(link.acceptSupplier));
            stockId = findByCodeOrName(cn, QStringLiteral("t_Stock"), link.acceptStock,
                                       QStringLiteral("接收帐套有两个仓库名为“%1”，请在参数设置中填写仓库代码！")
                                           .arg(link.acceptStock));
            if (stockId == 0)
                zq::raise(QStringLiteral("接收帐套找不到仓库“%1”，请先到参数设置中设置！").arg(link.acceptStock));
            // A new store's first run: the products of its dispatch bills
            // alone would leave it nothing to sell beside them.
            firstRun = catalogueEmpty(cn);
        }

        // 1. One picture of the head office, master data and dispatch bills
        // alike, read whole and closed before the store is written.
        stage = {headOffice, QStringLiteral("正在读取总部资料")};
        {
            db::Transaction snapshot(ho);
            beginReadSnapshot(ho);
            m.allProducts = choice.allProducts || firstRun;
            m.allBarcodes = choice.allBarcodes || firstRun;
            if (!link.brands.isEmpty()) m.brands = link.brands.split(QLatin1Char(','));
            m.customerId = customerId;
            m.progress = [&](const QString &caption) { say(caption); };
            say(QStringLiteral("正在检查下载数据……"));
            master = readMasterData(ho, m);
            stage.doing = QStringLiteral("正在读取总部的配货单");
            o = dispatchOptions(customerId, supplierId, stockId, choice.userId, link.dontDownLoadInPrice);
            o.progress = [&](const QString &billNo, int, int) { say(QStringLiteral("正在下载进货单(Bill)--->") + billNo); };
            bills = std::make_unique<BillCopy>(o);
            bills->read(ho);
            snapshot.commit();
        }

        // 2. One transaction of the store for the whole download: a failure
        // at any stage leaves its master data and bills as they were, and
        // marks nothing at the head office.
        stage = {serverOf(storeConn), {}};
        db::Connection cn(storeConn);
        db::Connection draws(storeConn);
        stage.doing = QStringLiteral("正在写入本店帐套");
        db::Transaction write(cn);
        writeMasterData(cn, *master, m);
        say(QStringLiteral("正在下载配货单……"));
        bills->store(cn, draws);
        stage.doing = QStringLiteral("正在写入本店帐套");
        write.markSave();
        write.commit();
        committed = true;
        out.stored = bills->result().stored;
        out.replaced = bills->result().replaced;
        out.storedIds = bills->result().storedIds;
        out.leftInClosedMonths = bills->result().leftInClosedMonths;

        // 3. The store has the bills: the head office's marks and the cost
        // run may fail now without undoing them; the marks are made at the
        // next run, which finds the copies and replaces them.
        stage = {headOffice, QStringLiteral("正在标记总部的配货单")};
        bills->finish(ho, cn);
        out.markError = bills->result().markError;
        out.costError = bills->result().costError;
        if (out.markError.isEmpty()) {
            // The store has the bills either way; what a month held by a
            // close or a link lost leaves here, the next run does.
            try {
                dispatchesIntoStore(ho, customerId, link.uploadOrgaNo, link.dontDownLoadInPrice);
            } catch (const Error &e) {
                qWarning("zq: the dispatches taken were not yet put into the store's row at the head office: %s",
                         qPrintable(e.description()));
            }
        }
    } catch (const Error &e) {
        if (!committed) throw runFailure(e, stage, left);
        out.markError = runFailure(e, stage, QStringLiteral("总部的下载标记将在下次交互时补上")).description();
    }
    if (!out.markError.isEmpty())
        qWarning("zq: the head office's download marks failed: %s", qPrintable(out.markError));
    return out;
}

bool waitForCosting(const QString &storeConn, const QList<int> &bills, double seconds, const std::function<void()> &tick)
{
    if (bills.isEmpty()) return true;
    QStringList ids;
    for (const int id : bills) ids << QString::number(id);
    const QString array = QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
    db::Connection cn(storeConn);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const bool waiting =
            cn.OpenRecordset(QStringLiteral("select exists (select 1 from t_icitem_cost_wait w where w.FItemID in "
                                            "(select e.FItemID from ICStockBillEntry e where e.FInterID = any(?::integer[])))"),
                             {array})
                ->Fields(0)
                .toBool();
        if (!waiting) return true;
        if (waited.elapsed() >= qint64(seconds * 1000)) return false;
        if (tick) tick();
        QThread::msleep(250);
    }
}

namespace {

void sendOpeningStock(const QString &storeConn, const QString &uploadConn, int hoStockId, int storeStartYear,
                      int storeStartPeriod, RunStage &stage)
{
    QList<QVariantList> bal, entries;
    {
        stage = {serverOf(storeConn), {}};
        db::Connection cn(storeConn);
        stage.doing = QStringLiteral("正在读取本店的期初数据");
        db::Transaction snapshot(cn);
        cn.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
        auto rs = cn.OpenRecordset(QStringLiteral("select b.FItemID, i.FNumber, b.FBegQty, b.FBegPrice, b.FBegBal "
                                                  "from ICBal b left join t_ICItem i on i.FItemID = b.FItemID "
                                                  "where b.FYear = ? and b.FPeriod = ?"),
                                   {storeStartYear, storeStartPeriod});
        for (; !rs->Eof(); rs->MoveNext())
            bal << QVariantList{rs->Fields(1).Value(), rs->Fields(2).Value(), rs->Fields(3).Value(), rs->Fields(4).Value()};
        rs = cn.OpenRecordset(QStringLiteral("select i.FNumber, e.FColor, g.FNumber, s.FNumber, e.FBegQty, "
                                             "coalesce(e.FSizeID, 0) "
                                             "from ICBal_Entry e left join t_ICItem i on i.FItemID = e.FItemID "
                                             "left join t_Size s on s.FItemID = e.FSizeID and s.FParentID <> 0 "
                                             "left join t_Size g on g.FItemID = s.FParentID "
                                             "where e.FYear = ? and e.FPeriod = ? and e.FBegQty is not null"),
                              {storeStartYear, storeStartPeriod});
        for (; !rs->Eof(); rs->MoveNext())
            entries << QVariantList{rs->Fields(0).Value(), rs->Fields(1).Value(), rs->Fields(2).Value(),
                                    rs->Fields(3).Value(), rs->Fields(4).Value(), rs->Fields(5).Value()};
        snapshot.commit();
    }

    stage = {serverOf(uploadConn), {}};
    db::Connection ho(uploadConn);
    stage.doing = QStringLiteral("正在上传期初数据");
    {
        db::Transaction t(ho);
        const auto setting = [&](const char *key) {
            return ho.OpenRecordset(QStringLiteral("select coalesce(zq_SettingInt(?), 0)"), {QString::fromLatin1(key)})
                ->Fields(0)
                .toInt();
        };
        const int start = setting("StartYear") * 12 + setting("StartPeriod");
        if (setting("StartYear") <= 0 || setting("StartPeriod") <= 0)
            zq::raise(QStringLiteral("总部帐套没有启用年度和期间，不能上传期初数据！"));
        const int current = std::max(start, ho.OpenRecordset(QStringLiteral("select zq_LockOpenMonth()"))->Fields(0).toInt());
        ho.Execute(QStringLiteral("create temp table x_bal (code varchar, qty numeric, price numeric, amount numeric) "
                                  "on commit drop"));
        ho.Execute(QStringLiteral("create temp table x_bal_entry (code varchar, color varchar, gcode varchar, "
                                  "scode varchar, qty numeric, sizeid integer) on commit drop"));
        RowWriter b(ho, QStringLiteral("x_bal"), {QStringLiteral("code"), QStringLiteral("qty"), QStringLiteral("price"),
                                                  QStringLiteral("amount")});
        for (const QVariantList &r : bal) b.add(r);
        b.flush();
        RowWriter e(ho, QStringLiteral("x_bal_entry"), {QStringLiteral("code"), QStringLiteral("color"),
                                                        QStringLiteral("gcode"), QStringLiteral("scode"), QStringLiteral("qty"),
                                                        QStringLiteral("sizeid")});
        for (const QVariantList &r : entries) e.add(r);
        e.flush();
        // Every product and size must map by its code before anything is
        // written: nothing arrives under "no size" or is left behind.
        const QString missing = ho.OpenRecordset(QStringLiteral("select string_agg(distinct coalesce(x.code, ''), '、') "
                                                                "from (select code from x_bal union all "
                                                                "select code from x_bal_entry) x "
                                                                "where not exists (select 1 from t_ICItem i "
                                                                "where i.FNumber = x.code)"))
                                    ->Fields(0)
                                    .toString();
        if (!missing.isEmpty()) zq::raise(QStringLiteral("总部帐套中没有以下代码的商品：") + missing);
        auto size = ho.OpenRecordset(QStringLiteral(
            "select x.code, x.gcode, x.scode, x.sizeid from x_bal_entry x where x.sizeid <> 0 and not exists "
            "(select 1 from t_Size g join t_Size s on s.FParentID = g.FItemID "
            " where g.FParentID = 0 and g.FNumber = x.gcode and s.FNumber = x.scode) "
            "order by x.code, x.gcode, x.scode limit 1"));
        if (!size->Eof()) {
            if (size->Fields(2).Value().isNull())
                zq::raise(QStringLiteral("商品“%1”的期初数据中的尺码（内码%2）在本帐套中不存在，不能上传期初数据！")
                              .arg(size->Fields(0).toString())
                              .arg(size->Fields(3).toInt()));
            zq::raise(QStringLiteral("总部帐套中没有尺码组“%1”下代码为“%2”的尺码（商品“%3”），不能上传期初数据！")
                          .arg(size->Fields(1).toString(), size->Fields(2).toString(), size->Fields(0).toString()));
        }
        size.reset();
        // The open month's price of a product whose opening this replaces
        // no longer stands: the product waits for its costing.
        const QString markPriced = QStringLiteral(
            "insert into t_icitem_cost_wait (FItemID) select distinct b.FItemID from ICBal b "
            "join t_icitem_cost c on c.FYear = b.FYear and c.FPeriod = b.FPeriod and c.FItemID = b.FItemID "
            "where b.FStockID = ? and b.FYear = zq_SettingInt('CurrentYear') "
            "and b.FPeriod = zq_SettingInt('CurrentPeriod') and zq_CostStyle() = 2");
        ho.Execute(markPriced, {hoStockId});
        ho.Execute(QStringLiteral("delete from ICBal where FStockID = ?"), {hoStockId});
        ho.Execute(QStringLiteral("delete from ICBal_Entry where FStockID = ?"), {hoStockId});
        // The start month, by product code (a size by its group's code and
        // its own); the later months to the open one derived from it and the
        // store's bills already there, as the close derives them, so that a
        // month closed before the opening came still holds the store's bills.
        {
            const int year = (start - 1) / 12, month = (start - 1) % 12 + 1;
            ho.Execute(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                                      "select ?, ?, ?, i.FItemID, sum(x.qty), max(x.price), sum(x.amount) from x_bal x "
                                      "join t_ICItem i on i.FNumber = x.code group by i.FItemID"),
                       {year, month, hoStockId});
            ho.Execute(QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                                      "select ?, ?, ?, i.FItemID, coalesce(x.color, ''), coalesce(s.FItemID, 0), x.qty "
                                      "from x_bal_entry x join t_ICItem i on i.FNumber = x.code "
                                      "left join lateral (select s.FItemID from t_Size g join t_Size s "
                                      "on s.FParentID = g.FItemID where x.sizeid <> 0 and g.FParentID = 0 "
                                      "and g.FNumber = x.gcode and s.FNumber = x.scode "
                                      "order by s.FItemID limit 1) s on true"),
                       {year, month, hoStockId});
        }
        // A month a statement, each as long as a close's balances.
        for (int n = start; n < current; ++n)
            ho.Execute(QStringLiteral("select zq_RederiveStockBalances(make_date(?, ?, 1), array[?]::integer[], 1)"),
                       {(n - 1) / 12, (n - 1) % 12 + 1, hoStockId});
        ho.Execute(markPriced, {hoStockId});
        t.markSave();
        t.commit();
    }
    stage = {serverOf(storeConn), QStringLiteral("正在记下期初数据已上传")};
    db::Connection cn(storeConn);
    cn.Execute(QStringLiteral("select zq_SetSetting('UpLoadInitDataOk', '1')"));
}

}  // namespace

void uploadOpeningStock(const QString &storeConn, const QString &uploadConn, int hoStockId, int storeStartYear,
                        int storeStartPeriod)
{
    refuseOnCounterSetForRun(storeConn, QStringLiteral("本次没有上传期初数据"));
    // Sent again whole, the opening stock replaces itself: a lost answer is
    // looked up in seconds.
    const db::QuickSaveCheck quick(LostAnswerSeconds);
    RunStage stage;
    try {
        sendOpeningStock(storeConn, uploadConn, hoStockId, storeStartYear, storeStartPeriod, stage);
    } catch (const Error &e) {
        // Sent again whole, the head office's opening stock is replaced.
        const bool sent = stage.doing == QStringLiteral("正在记下期初数据已上传");
        throw runFailure(e, stage,
                         sent ? QStringLiteral("期初数据已上传到总部，下次上传时将重新发送并替换，不会重复")
                              : QStringLiteral("本次没有上传期初数据"));
    }
}

}  // namespace zq::exchange
