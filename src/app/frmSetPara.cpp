/*
 * Loads, edits and saves the parameters of an account set: the rows of t_systemprofile, the
 * special points dates and the barcode split rules. Controls named chk_, opt_ or txt_ are tied to
 * a setting by the rest of their name, so loading and saving walk the widget tree; the link boxes
 * go through m_secrets and are stored enciphered. The constructor builds the tabs and then loads
 * them, and nothing can be saved until every load has succeeded. A save reads the grids first and
 * then writes everything in one transaction. The entry points at the end run the dialog and return
 * the current month.
 */
#include "app/frmSetPara.h"

#include "app/appdialogs.h"
#include "app/module1.h"
#include "common/headoffice.h"
#include "common/servertrustprompt.h"
#include "com/registry.h"
#include "core/error.h"
#include "crypto/crypto.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/connectionstring.h"
#include "db/recordset.h"
#include "exchange/headoffice.h"
#include "outside/stringcipher.h"
#include "settings/settings.h"
#include "ui/closequestion.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/gridfit.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string_view>

namespace zq::app {

namespace {

// A link test that takes this long says so with its answer.
constexpr qint64 SlowTestMs = 3000;

// ------------------------------------------------------------ data routines

const char *const CheckPrefix = "chk_";
// The three prefixes must stay four characters long, because loadSettings and save cut the key off
// with mid(4).
const char *const OptionPrefix = "opt_";
const char *const TextPrefix = "txt_";

// The form in which dates stand in the cells of FlexJf; save turns them back with vb::CDate.
QString shortDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The leading number of a text as a whole number, as the year and month
// fields and the split-rule cells are read.
qint64 wholeValue(const QString &text) { return qint64(vb::Val(text)); }

QString encipher(const QString &plain)
{
    return crypto::encryptShared(plain, outside::StringCipher::keyText());
}

// An empty result means the text cannot be deciphered here; loadSettings then notes the key
// instead of failing.
std::optional<QString> decipher(const QString &stored) { return common::decipherSetting(stored); }

struct SettingRow {
    QString key;
    QVariant value;   // null when the row holds no value
};

// Every setting of the account set, "later" keys first so that the start
// month is read before the current month it copies into.
QList<SettingRow> readSettingRows(const QString &connString)
{
    db::Recordset rs;
    // In descending order startyear comes before currentyear. With a start year of 2023 and a
    // current year of 2024, loading the start copies 2023 across and the stored 2024 then replaces
    // it; the other way round the copy would win.
    rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile order by lower(FKey) desc, FKey desc"),
            connString);
    QList<SettingRow> rows;
    for (; !rs.Eof(); rs.MoveNext()) rows.append({rs["FKey"].toString(), rs["FValue"].Value()});
    return rows;
}

// One row per key: rows of the key in another letter case go as well.
void writeSetting(db::Connection &cn, const QString &key, const QVariant &value, const QVariant &description,
                  const QVariant &editTime)
{
    // Delete and insert belong together, so the caller has to hold a transaction, or a failed
    // insert would lose the setting. The conflict clause covers a row with the same key that
    // another session commits between the two statements.
    cn.Execute(QStringLiteral("delete from t_systemprofile where lower(FKey) = lower(?)"), {key});
    cn.Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue, FDescription, FEditTime) "
                              "values (?, ?, ?, ?) on conflict (FKey) do update set FValue = excluded.FValue, "
                              "FDescription = excluded.FDescription, FEditTime = excluded.FEditTime"),
               {key, value, description, editTime});
}

// One range of special points dates. The rate travels as text and is cast to numeric by the
// insert.
struct PointRate {
    QDate from, to;
    QString rate;
};

// Replaces the whole table, so an empty list leaves it empty. The old rows survive a failed insert
// only because save runs this in its transaction.
void writePointRates(db::Connection &cn, const QList<PointRate> &rates)
{
    cn.Execute(QStringLiteral("delete from VipJfRate"));
    for (const PointRate &r : rates)
        cn.Execute(QStringLiteral("insert into VipJfRate (FFromDate, FToDate, FJfRate) values (?, ?, ?::numeric)"),
                   {r.from, r.to, r.rate});
}

// These names serve both as the grid's column keys and as the database columns. Their order is the
// grid's column order and has to match the insert in writeSplitRules, which binds by position.
const char *const SplitColumns[] = {"FOrder", "FProductNoFrom", "FProductNoLen", "FColorFrom",
                                    "FColorLen", "FSizeFrom",     "FSizeLen",      "FSumLen"};
// Must equal the number of names above: it sets the grid's column count, and its last index is
// taken as the total length column.
constexpr int SplitColumnCount = 8;

// Each rule has to bring exactly eight numbers in the order of SplitColumns; save builds them from
// the row number and the seven cells after it.
void writeSplitRules(db::Connection &cn, const QList<QList<qint64>> &rules)
{
    cn.Execute(QStringLiteral("delete from t_icitem_barcode_split"));
    for (const QList<qint64> &rule : rules) {
        QVariantList values;
        for (qint64 v : rule) values << v;
        cn.Execute(QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, "
                                  "FColorFrom, FColorLen, FSizeFrom, FSizeLen, FSumLen) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    }
}

// A member the picker offers either as a property or as a call.
QVariant memberOf(QObject *obj, const QString &name)
{
    try {
        return com::property(obj, name);
    } catch (const Error &e) {
        // Only a missing property leads on to the call. Any other error comes from the member
        // itself and is passed to the caller.
        if (e.number() != err::MemberMissing) throw;
    }
    return com::call(obj, name);
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// Puts widgets side by side. The stretch at the end keeps them packed to the left; the dialog's
// button row goes without it because it is aligned to the right. The layout has no owner until the
// caller adds it to another one.
QHBoxLayout *line(std::initializer_list<QWidget *> widgets, bool stretch = true)
{
    auto *l = new QHBoxLayout;
    for (QWidget *w : widgets) l->addWidget(w);
    if (stretch) l->addStretch();
    return l;
}

}  // namespace

// ------------------------------------------------------------ the dialog

frmSetPara::frmSetPara(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetPara"));
    setWindowTitle(QStringLiteral("设置参数"));

    auto *title = new QLabel(QStringLiteral("设置帐套参数"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *basic = new QWidget;
    auto *link = new QWidget;
    auto *member = new QWidget;
    SSTab1->addTab(basic, QStringLiteral("基础设置(&A)"));
    SSTab1->addTab(link, QStringLiteral("通讯参数设置(&B)"));
    SSTab1->addTab(member, QStringLiteral("会员(&K)"));
    buildBasicTab(basic);
    buildLinkTab(link);
    buildMemberTab(member);

    cmdOK = new QPushButton(QStringLiteral("保存设置(&S)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Command2 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(cmdOK, &QPushButton::clicked, this, &frmSetPara::cmdOK_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSetPara::Command2_Click);

    auto *main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addWidget(SSTab1, 1);
    main->addLayout(line({cmdOK, Command2}, false));
    // The button row is fetched back as the last item of the main layout, so nothing may be added
    // between the line above and this one.
    main->itemAt(main->count() - 1)->layout()->setAlignment(Qt::AlignRight);
    resize(ui::twipsSize(9600, 7800));

    // Has to come last: loadSettings finds its controls by searching the children of the dialog,
    // so all tabs must be built and in place.
    Form_Load();
}

// Makes a text box tied to the setting key by its object name. As in the other add functions the
// parent is m_currentPage, which the caller must set first. The default stays in the box when the
// setting has no row or no value.
QLineEdit *frmSetPara::addText(const QString &key, const QString &dflt)
{
    auto *e = new QLineEdit(dflt, m_currentPage);
    e->setObjectName(QString::fromLatin1(TextPrefix) + key);
    return e;
}

// The caption is more than a label: save writes it as the description of the setting.
QCheckBox *frmSetPara::addCheck(const QString &key, const QString &caption)
{
    auto *c = new QCheckBox(caption, m_currentPage);
    c->setObjectName(QString::fromLatin1(CheckPrefix) + key);
    return c;
}

// The position in captions is the value that is stored, so changing their order would give saved
// settings another meaning. For CostStyle the first caption is stored as 0 and the second as 1,
// and 1 is the default there.
QList<QRadioButton *> frmSetPara::addOptions(const QString &key, const QStringList &captions, int dflt)
{
    // One control array: every button carries the group's name and its index.
    auto *group = new QButtonGroup(this);
    QList<QRadioButton *> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], m_currentPage);
        b->setObjectName(QString::fromLatin1(OptionPrefix) + key);
        b->setProperty("Index", i);
        b->setChecked(i == dflt);
        group->addButton(b, i);
        buttons << b;
    }
    return buttons;
}

// The names given here, such as txtServer, have no underscore after txt. The loops over the
// prefixed controls therefore pass these boxes by, and their text reaches the database only
// through m_secrets, enciphered.
QLineEdit *frmSetPara::addSecret(const QString &name, bool masked)
{
    auto *e = new QLineEdit(m_currentPage);
    e->setObjectName(name);
    if (masked) e->setEchoMode(QLineEdit::Password);
    return e;
}

void frmSetPara::buildBasicTab(QWidget *page)
{
    m_currentPage = page;
    txt_CurrentYear = addText(QStringLiteral("CurrentYear"));
    txt_CurrentPeriod = addText(QStringLiteral("CurrentPeriod"));
    txt_StartYear = addText(QStringLiteral("StartYear"));
    txt_StartPeriod = addText(QStringLiteral("StartPeriod"));
    // The month close moves the current month, never this dialog.
    txt_CurrentYear->setReadOnly(true);
    txt_CurrentPeriod->setReadOnly(true);
    for (QLineEdit *e : {txt_CurrentYear, txt_CurrentPeriod, txt_StartYear, txt_StartPeriod})
        e->setMaximumWidth(ui::twipsToPixels(700));
    // Connected before anything is loaded, so setting the stored start month also runs these
    // handlers and fills the current month for the time being.
    connect(txt_StartYear, &QLineEdit::textChanged, this, &frmSetPara::txt_StartYear_Change);
    connect(txt_StartPeriod, &QLineEdit::textChanged, this, &frmSetPara::txt_StartPeriod_Change);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(line({label(QStringLiteral("帐套当前月份："), page), txt_CurrentYear,
                            label(QStringLiteral("年"), page), txt_CurrentPeriod, label(QStringLiteral("月"), page)}));
    layout->addLayout(line({label(QStringLiteral("帐套启用月份："), page), txt_StartYear,
                            label(QStringLiteral("年"), page), txt_StartPeriod, label(QStringLiteral("月"), page)}));

    auto *frames = new QHBoxLayout;
    auto *cost = new QGroupBox(QStringLiteral("成本计算方式"), page);
    m_currentPage = cost;
    auto *costLayout = new QVBoxLayout(cost);
    for (QRadioButton *b : addOptions(QStringLiteral("CostStyle"),
                                      {QStringLiteral("最后进价"), QStringLiteral("月加权平均价")}, 1))
        costLayout->addWidget(b);
    auto *barcode = new QGroupBox(QStringLiteral("条码格式"), page);
    m_currentPage = barcode;
    auto *barcodeLayout = new QVBoxLayout(barcode);
    for (QRadioButton *b : addOptions(QStringLiteral("BarCodeType"),
                                      {QStringLiteral("EAN-13"), QStringLiteral("EAN-8")}, 0))
        barcodeLayout->addWidget(b);
    frames->addWidget(cost);
    frames->addWidget(barcode);
    layout->addLayout(frames);

    // Back to the page itself, since the check boxes and text boxes that follow belong to neither
    // frame.
    m_currentPage = page;
    auto *checks = new QGridLayout;
    const QList<QPair<const char *, const char *>> boxes = {
        {"LimitZeroStock", "禁止零库存销售"},   {"AutoProductNo", "货号由系统自动产生"},
        {"ProductNoAlone", "货号不允许重复"},   {"MustInputSaler", "零售单必须录入导购员"},
        {"AllowEditColor", "开单时直接编辑颜色"}, {"AutoDelRefBill", "会员订单出库后自动删除"},
    };
    // Two boxes to a line: box 3 lands in row 1, column 1.
    for (int i = 0; i < boxes.size(); ++i)
        checks->addWidget(addCheck(QString::fromLatin1(boxes[i].first), QString::fromUtf8(boxes[i].second)), i / 2,
                          i % 2);
    layout->addLayout(checks);

    auto *texts = new QGridLayout;
    const QList<QPair<const char *, QPair<const char *, const char *>>> fields = {
        {"PriceDecimalBit", {"零售单单品单价小数位：", "2"}},
        {"AmountDecimalBit", {"零售单合计金额小数位：", "1"}},
        {"SizeColWidth", {"报表尺码栏列宽(mm)：", "9"}},
        {"JfExchangeAmount", {"兑换1元扣减积分数：", "1"}},
    };
    // Two fields to a line, each taking one column for the caption and one for the box. Field 3
    // has its caption in row 1, column 2 and its box in column 3.
    for (int i = 0; i < fields.size(); ++i) {
        QLineEdit *e = addText(QString::fromLatin1(fields[i].first), QString::fromLatin1(fields[i].second.second));
        // The string_view makes this a comparison of characters; two plain char pointers would be
        // compared by address. The box is kept in a member because save works out a column width
        // from it.
        if (fields[i].first == std::string_view("SizeColWidth")) txt_SizeColWidth = e;
        texts->addWidget(label(QString::fromUtf8(fields[i].second.first), page), i / 2, (i % 2) * 2);
        texts->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(texts);

    auto *split = new QGroupBox(QStringLiteral("拆分条码规则"), page);
    auto *splitLayout = new QVBoxLayout(split);
    FlexBarCode = new ui::FlexGrid(split);
    FlexBarCode->setObjectName(QStringLiteral("FlexBarCode"));
    FlexBarCode->setCols(SplitColumnCount);
    FlexBarCode->setFixedCols(0);
    FlexBarCode->setFixedRows(1);
    // The header and five rows for rules; loadSplitRules adds rows when the table holds more.
    FlexBarCode->setRows(6);
    const char *const headers[] = {"", "货号第几位", "取几位", "色号第几位", "取几位", "尺码第几位", "取几位", "条码总长"};
    for (int c = 0; c < SplitColumnCount; ++c) {
        FlexBarCode->setColKey(c, QString::fromLatin1(SplitColumns[c]));
        FlexBarCode->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
        FlexBarCode->setColWidth(c, c == 0 ? 435 : 900);
    }
    // Wider where a caption needs it.
    ui::widenToFit(FlexBarCode, 0, SplitColumnCount - 1);
    FlexBarCode->setEditable(ui::FlexGrid::EditKeyboardMouse);
    // The handler answers through the cancel reference, so it has to run while the grid is still
    // emitting the signal; a queued call would come too late.
    connect(FlexBarCode, &ui::FlexGrid::BeforeEdit, this, &frmSetPara::FlexBarCode_BeforeEdit,
            Qt::DirectConnection);
    connect(FlexBarCode, &ui::FlexGrid::AfterEdit, this, &frmSetPara::FlexBarCode_AfterEdit);
    splitLayout->addWidget(FlexBarCode);
    layout->addWidget(split, 1);
}

void frmSetPara::buildLinkTab(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *server = new QGroupBox(QStringLiteral("上传下载服务器设置"), page);
    m_currentPage = server;
    // Stored enciphered all, but only the password is hidden on the screen;
    // nothing stands in a box that is not stored.
    txtServer = addSecret(QStringLiteral("txtServer"), false);
    txtUser = addSecret(QStringLiteral("txtUser"), false);
    txtPwd = addSecret(QStringLiteral("txtPwd"), true);
    txtDownLoadDb = addSecret(QStringLiteral("txtDownLoadDb"), false);
    txtUpLoadDb = addSecret(QStringLiteral("txtUpLoadDb"), false);
    for (QLineEdit *box : {txtDownLoadDb, txtUpLoadDb})
        box->setToolTip(QStringLiteral("总部的帐套名称，即总部登录窗口列出的帐套"));
    cmdTest = new QPushButton(QStringLiteral("测试"), server);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    connect(cmdTest, &QPushButton::clicked, this, &frmSetPara::cmdTest_Click);
    auto *grid = new QGridLayout(server);
    const QList<QPair<const char *, QLineEdit *>> rows = {
        {"服务器名称：", txtServer}, {"登录用户：", txtUser}, {"登录密码：", txtPwd},
        {"下载帐套：", txtDownLoadDb}, {"上传帐套：", txtUpLoadDb},
    };
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(label(QString::fromUtf8(rows[i].first), server), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->addWidget(cmdTest, 0, 2);
    lblTest = new QLabel(server);
    lblTest->setObjectName(QStringLiteral("lblTest"));
    lblTest->setWordWrap(true);
    grid->addWidget(lblTest, 1, 2, 2, 1);
    layout->addWidget(server);

    m_currentPage = page;
    QLineEdit *downOrga = addText(QStringLiteral("DownLoadOrgaNo"));
    QLineEdit *upOrga = addText(QStringLiteral("UpLoadOrgaNo"));
    layout->addLayout(line({label(QStringLiteral("下载分销商号："), page), downOrga,
                            label(QStringLiteral("上传仓库代码："), page), upOrga}));
    layout->addWidget(addCheck(QStringLiteral("MustUpLoad"), QStringLiteral("下载之前自动上传销售单")));
    layout->addWidget(addCheck(QStringLiteral("DontDownLoadInPrice"), QStringLiteral("不下载进货单上的进价和金额")));

    txt_AcceptStock = addText(QStringLiteral("AcceptStock"));
    txt_AcceptSupplier = addText(QStringLiteral("AcceptSupplier"));
    QList<QPushButton *> refs;
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QStringLiteral("..."), page);
        b->setObjectName(QStringLiteral("cmdRef"));
        // cmdRef_Click goes by this number: 0 fills the stock box, 1 the supplier box.
        b->setProperty("Index", i);
        b->setMaximumWidth(ui::twipsToPixels(400));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdRef_Click(i); });
        refs << b;
    }
    // Only the pickers fill these two.
    txt_AcceptStock->setReadOnly(true);
    txt_AcceptSupplier->setReadOnly(true);
    layout->addLayout(line({label(QStringLiteral("接收仓库："), page), txt_AcceptStock, refs[0]}));
    layout->addLayout(line({label(QStringLiteral("接收供应商："), page), txt_AcceptSupplier, refs[1]}));

    txtDownLoadPp = addSecret(QStringLiteral("txtDownLoadPp"), false);
    layout->addWidget(label(QStringLiteral("只下载包含以下品牌的档案，逗号隔开多个品牌："), page));
    layout->addWidget(txtDownLoadPp);
    layout->addStretch();

    // The only way these boxes are loaded and saved. loadSettings compares the keys in lower case,
    // while save writes them as spelled here.
    m_secrets = {{QStringLiteral("Pos.Server"), txtServer},       {QStringLiteral("Pos.User"), txtUser},
                 {QStringLiteral("Pos.Pwd"), txtPwd},             {QStringLiteral("Pos.DownLoadDb"), txtDownLoadDb},
                 {QStringLiteral("Pos.UpLoadDb"), txtUpLoadDb},   {QStringLiteral("DownLoadPp"), txtDownLoadPp}};
}

void frmSetPara::buildMemberTab(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *points = new QGroupBox(QStringLiteral("积分设置"), page);
    m_currentPage = points;
    auto *pl = new QVBoxLayout(points);
    pl->addLayout(line({label(QStringLiteral("积分比率："), points), addText(QStringLiteral("JfRate"), QStringLiteral("1")),
                        label(QStringLiteral("促销商品积分比率："), points),
                        addText(QStringLiteral("JfRate_Sdyh"), QStringLiteral("1"))}));
    for (QRadioButton *b : addOptions(QStringLiteral("JfFormula"),
                                      {QStringLiteral("会员积分=购买金额(元) / 积分比率"),
                                       QStringLiteral("会员积分=购买金额(元) * 积分比率")},
                                      0))
        pl->addWidget(b);
    pl->addWidget(label(QStringLiteral("特殊积分日期："), points));
    FlexJf = new ui::FlexGrid(points);
    FlexJf->setObjectName(QStringLiteral("FlexJf"));
    FlexJf->setCols(3);
    FlexJf->setFixedCols(0);
    FlexJf->setFixedRows(1);
    FlexJf->setRows(21);
    const char *const headers[] = {"起始日期", "截止日期", "积分比率"};
    const int widths[] = {1605, 1605, 1005};
    for (int c = 0; c < 3; ++c) {
        FlexJf->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
        FlexJf->setColWidth(c, widths[c]);
    }
    FlexJf->setEditable(ui::FlexGrid::EditKeyboardMouse);
    FlexJf->setMinimumHeight(ui::twipsToPixels(2400));
    // The picker lies on the grid, over the current date cell.
    auto *picker = new ui::DateEdit(QDate::currentDate(), FlexJf->viewport());
    dtpDate = picker;
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->hide();
    // Direct for the same reason as in the barcode grid: the picker has to hold the new cell's
    // date before the move goes on.
    connect(FlexJf, &ui::FlexGrid::BeforeRowColChange, this, &frmSetPara::FlexJf_BeforeRowColChange,
            Qt::DirectConnection);
    connect(FlexJf, &ui::FlexGrid::AfterRowColChange, this, &frmSetPara::FlexJf_AfterRowColChange);
    connect(dtpDate, &QDateEdit::dateChanged, this, &frmSetPara::dtpDate_Change);
    // A typed text that is no date goes to the cell as typed, for the save
    // to refuse, never the date before it.
    connect(picker, &ui::DateEdit::textTyped, this, [this](const QString &text) {
        const int r = FlexJf->Row(), c = FlexJf->Col();
        if (r >= 1 && c >= 0 && c <= 1) FlexJf->setTextMatrix(r, c, text);
    });
    Command1 = new QPushButton(QStringLiteral("清除表格"), points);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &frmSetPara::Command1_Click);
    pl->addWidget(FlexJf, 1);
    pl->addLayout(line({Command1}));
    layout->addWidget(points, 1);

    auto *price = new QGroupBox(QStringLiteral("会员计价方式"), page);
    m_currentPage = price;
    auto *prl = new QHBoxLayout(price);
    for (QRadioButton *b : addOptions(QStringLiteral("PriceFormula"),
                                      {QStringLiteral("零售价×会员卡折率"), QStringLiteral("商品档案会员价")}, 0))
        prl->addWidget(b);
    layout->addWidget(price);

    m_currentPage = page;
    layout->addWidget(addCheck(QStringLiteral("VipQk"), QStringLiteral("允许欠款(可以在会员档案限制具体欠款会员)")));
    layout->addLayout(line({label(QStringLiteral("预备会员累计消费："), page), addText(QStringLiteral("AmountBogusToVip")),
                            label(QStringLiteral("元后自动转正式会员"), page)}));
    layout->addLayout(line({label(QStringLiteral("生日前："), page), addText(QStringLiteral("BirthDay_ActionDay")),
                            label(QStringLiteral("天购买，优惠折率%："), page),
                            addText(QStringLiteral("BirthDay_ZkRAte"), QStringLiteral("100")),
                            label(QStringLiteral("积分比率："), page), addText(QStringLiteral("BirthDay_JfRate"))}));
    layout->addLayout(line({label(QStringLiteral("生日提前"), page), addText(QStringLiteral("BirthDay_ActionDays")),
                            label(QStringLiteral("天通知。"), page)}));
}

// ------------------------------------------------------------ loading

void frmSetPara::Form_Load()
{
    {
        // Without the block, setting today's date would run dtpDate_Change, which writes into the
        // current cell of the grid.
        const QSignalBlocker block(dtpDate);
        dtpDate->setDate(QDate::currentDate());
    }
    try {
        ui::WaitCursor wait;
        loadSettings();
        loadPointRates();
        loadSplitRules();
        // Reached only when all three loads went through. Until then saveSettings refuses to work
        // and reject closes without a question.
        m_loaded = true;
        // Taken after loading, so that the loaded values do not count as changes when the dialog
        // is closed.
        m_typed = ui::typedState(this);
    } catch (const Error &e) {
        // A half-loaded dialog would save its defaults over the stored
        // settings and empty the grids' tables: it may only be closed.
        cmdOK->setEnabled(false);
        ui::showError(e);
        return;
    }
    if (!m_unreadable.isEmpty())
        ui::MsgBox(QStringLiteral("本机的密钥无法解密已保存的通讯参数；除非重新输入服务器名称，保存时将保留原来的通讯参数。"),
                   ui::mb::Information);
}

// Goes by the stored rows, not by the controls: a row without a control is passed over, and a
// control without a row keeps the default it was built with.
void frmSetPara::loadSettings()
{
    // Controls by lower-case key; an option group is every button of its name.
    QHash<QString, QList<QWidget *>> controls;
    // The search covers all levels, so controls inside the tabs and group boxes are found too.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.startsWith(QLatin1String(CheckPrefix)) || name.startsWith(QLatin1String(OptionPrefix))
            || name.startsWith(QLatin1String(TextPrefix)))
            controls[name.mid(4).toLower()] << w;
    }
    QHash<QString, QLineEdit *> secrets;
    for (const auto &s : std::as_const(m_secrets)) secrets.insert(s.first.toLower(), s.second);

    // These four are shown as whole numbers: a stored 2024.0 appears as 2024, and a text without a
    // leading number as 0.
    static const QSet<QString> numeric = {QStringLiteral("startyear"), QStringLiteral("startperiod"),
                                          QStringLiteral("currentyear"), QStringLiteral("currentperiod")};
    for (const SettingRow &row : readSettingRows(GetConnString())) {
        const QString key = row.key.toLower();
        // A row without a value leaves the control at its default.
        if (row.value.isNull()) continue;
        const QString value = row.value.toString();
        if (QLineEdit *secret = secrets.value(key)) {
            if (const auto plain = decipher(value)) {
                secret->setText(*plain);
            } else {
                secret->clear();
                // The box stays empty, and the noted key lets save tell a link that could not be
                // read from one that was emptied by hand.
                m_unreadable.insert(key);
            }
            continue;
        }
        const auto found = controls.constFind(key);
        if (found == controls.constEnd()) continue;
        for (QWidget *w : *found) {
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                e->setText(numeric.contains(key) ? QString::number(wholeValue(value)) : value);
            } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
                // Only the exact text 1 ticks the box; any other value clears it, even where the
                // box was ticked before.
                c->setChecked(value == QLatin1String("1"));
            } else if (auto *b = qobject_cast<QRadioButton *>(w)) {
                // An index no option has keeps the default choice.
                if (b->property("Index").toInt() == wholeValue(value)) b->setChecked(true);
            }
        }
    }
    // The month as this dialog found it. saveCurrentMonth compares it with the stored month to see
    // whether someone else has moved it in the meantime.
    m_openedYear = int(wholeValue(txt_CurrentYear->text()));
    m_openedPeriod = int(wholeValue(txt_CurrentPeriod->text()));
    // A start month can be changed only while it is still the current month. With a start of
    // 2024/1 and a current month of 2024/3 both start boxes are locked, and the change handlers
    // stop copying.
    if (wholeValue(txt_StartYear->text()) != wholeValue(txt_CurrentYear->text())
        || wholeValue(txt_StartPeriod->text()) != wholeValue(txt_CurrentPeriod->text())) {
        m_startEditable = false;
        txt_StartYear->setEnabled(false);
        txt_StartPeriod->setEnabled(false);
    }
}

void frmSetPara::loadPointRates()
{
    // Leaves only the header, so the ranges are appended from row 1 on.
    FlexJf->setRows(1);
    db::Recordset rs;
    rs.Open(QStringLiteral("select FFromDate, FToDate, FJfRate from VipJfRate order by FFromDate"), GetConnString());
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = FlexJf->Rows();
        FlexJf->setRows(r + 1);
        if (!rs["FFromDate"].isNull()) FlexJf->setTextMatrix(r, 0, shortDate(rs["FFromDate"].toDate()));
        if (!rs["FToDate"].isNull()) FlexJf->setTextMatrix(r, 1, shortDate(rs["FToDate"].toDate()));
        if (!rs["FJfRate"].isNull()) FlexJf->setTextMatrix(r, 2, rs["FJfRate"].toCurrency().toString());
    }
    // Keeps room for new entries: three stored ranges leave 17 empty rows below them.
    if (FlexJf->Rows() < 21) FlexJf->setRows(21);
}

void frmSetPara::loadSplitRules()
{
    for (int r = 1; r < FlexBarCode->Rows(); ++r) FlexBarCode->setTextMatrix(r, 0, QString::number(r));
    db::Recordset rs;
    rs.Open(QStringLiteral("select FOrder, FProductNoFrom, FProductNoLen, FColorFrom, FColorLen, FSizeFrom, "
                           "FSizeLen, FSumLen from t_icitem_barcode_split order by FOrder"),
            GetConnString());
    for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i) {
        // Keep one empty row under the last rule.
        if (i >= FlexBarCode->Rows() - 1) {
            // With the first 6 rows, rule 5 is the first to add one: 5 reaches Rows() - 1, the
            // grid grows to 7 rows, and row 6 stays free.
            FlexBarCode->setRows(FlexBarCode->Rows() + 1);
            FlexBarCode->setTextMatrix(FlexBarCode->Rows() - 1, 0, QString::number(FlexBarCode->Rows() - 1));
        }
        // Column 0 takes the stored FOrder here, but save numbers the rules by their row. Stored
        // orders 1 and 3 load into rows 1 and 2 and are saved as 1 and 2.
        for (const char *column : SplitColumns) {
            const int c = FlexBarCode->ColIndex(QString::fromLatin1(column));
            FlexBarCode->setTextMatrix(i, c, vb::toText(rs[QString::fromLatin1(column)].Value()));
        }
    }
}

// ------------------------------------------------------------ editing

void frmSetPara::txt_StartYear_Change()
{
    // While the start month may still be changed, the current month is the same month and has to
    // follow it.
    if (m_startEditable) txt_CurrentYear->setText(txt_StartYear->text());
}

void frmSetPara::txt_StartPeriod_Change()
{
    if (m_startEditable) txt_CurrentPeriod->setText(txt_StartPeriod->text());
}

// Prepares the picker for the cell about to become current; FlexJf_AfterRowColChange then places
// it. It works from newRow and newCol, because Row() and Col() need not name the new cell yet.
void frmSetPara::FlexJf_BeforeRowColChange(int, int, int newRow, int newCol, bool &)
{
    if (newRow < 1 || newCol < 0) return;
    const QString text = FlexJf->TextMatrix(newRow, newCol);
    // Taking the cell's date is not an edit of the cell; a cell without one
    // keeps the date picked last, never a text typed in another cell.
    const QSignalBlocker block(dtpDate);
    dtpDate->setDate(vb::IsDate(text) ? vb::CDate(text).date() : dtpDate->date());
    if (newCol <= 1) static_cast<ui::DateEdit *>(dtpDate)->setCaption(FlexJf->TextMatrix(0, newCol));
}

// Only the two date columns get the picker. In the rate column and on the header it is hidden, so
// the cell itself can be edited.
void frmSetPara::FlexJf_AfterRowColChange(int, int, int newRow, int newCol)
{
    if (newRow < 1 || newCol > 1 || newCol < 0) {
        dtpDate->hide();
        return;
    }
    // The cell is scrolled into view first, because the picker is laid over the place where the
    // cell then stands.
    FlexJf->ShowCell(newRow, newCol);
    FlexJf->placeOverCell(dtpDate, newRow, newCol);
}

// Copies the picked date into the current cell. Code that sets the picker for its own purposes has
// to block its signals, or merely moving through the grid would fill empty cells.
void frmSetPara::dtpDate_Change()
{
    const int r = FlexJf->Row();
    const int c = FlexJf->Col();
    if (r < 1 || c < 0 || c > 1) return;
    FlexJf->setTextMatrix(r, c, shortDate(dtpDate->date()));
}

// Empties the cells but keeps the rows. The stored ranges go only with the next save, which then
// finds no complete row and leaves the table empty.
void frmSetPara::Command1_Click()
{
    for (int r = 1; r < FlexJf->Rows(); ++r)
        for (int c = 0; c < FlexJf->Cols(); ++c) FlexJf->setTextMatrix(r, c, QString());
}

// The rule number is not for typing: the load fills it in, and save takes the row number in its
// place.
void frmSetPara::FlexBarCode_BeforeEdit(int, int col, bool &cancel)
{
    if (col == 0) cancel = true;
}

void frmSetPara::FlexBarCode_AfterEdit(int row, int col)
{
    const int last = SplitColumnCount - 1;
    // The total can also be typed by hand; it is worked out again only after an edit in another
    // column.
    if (col == last) return;
    // The size code is taken to end the barcode.
    const qint64 from = wholeValue(FlexBarCode->TextMatrix(row, FlexBarCode->ColIndex(QStringLiteral("FSizeFrom"))));
    const qint64 len = wholeValue(FlexBarCode->TextMatrix(row, FlexBarCode->ColIndex(QStringLiteral("FSizeLen"))));
    // The position of the last character of the size code: a code that starts at 10 and is 2 long
    // gives 10 + 2 - 1 = 11.
    FlexBarCode->setTextMatrix(row, last, QString::number(from + len - 1));
}

// ------------------------------------------------------------ saving

bool frmSetPara::pointDatesExist()
{
    if (!ui::refuseImpossibleDates(this)) return false;
    for (int r = 1; r < FlexJf->Rows(); ++r)
        for (int c = 0; c <= 1; ++c) {
            const QString text = FlexJf->TextMatrix(r, c).trimmed();
            // Empty cells pass here; save leaves out a row that lacks one of its dates.
            if (text.isEmpty() || vb::IsDate(text)) continue;
            ui::MsgBox(QStringLiteral("%1“%2”不是有效的日期！").arg(FlexJf->TextMatrix(0, c), text), ui::mb::Exclamation);
            // The grid may lie on a tab that is not in front, and the wrong cell has to be visible
            // before it gets the focus.
            for (int i = 0; i < SSTab1->count(); ++i)
                if (SSTab1->widget(i)->isAncestorOf(FlexJf)) SSTab1->setCurrentIndex(i);
            FlexJf->Select(r, c);
            FlexJf->setFocus();
            return false;
        }
    return true;
}

// The dialog stays open when the save is refused or fails, so the input can be corrected.
void frmSetPara::cmdOK_Click()
{
    if (saveSettings()) accept();
}

// Checks, saves and tells the user the outcome, for the save button as well as for the question
// asked on closing. Errors are shown here and come back as false, so a caller must not close on
// false.
bool frmSetPara::saveSettings()
{
    if (!m_loaded) return false;
    // A special points date typed as no date is refused, never dropped.
    if (!pointDatesExist()) return false;
    try {
        ui::WaitCursor wait;
        {
            // A server out of reach is told as the settings not saved.
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("参数设置"));
            save();
        }
        // What was just saved becomes the state to compare with, so closing right afterwards asks
        // nothing.
        m_typed = ui::typedState(this);
        // The normal cursor has to be back before the message box waits for the user.
        wait.restore();
        ui::MsgBox(QStringLiteral("保存成功！"), ui::mb::Information);
        return true;
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
}

// The close button ends up here, as do Escape and the window's own close button, so each of them
// asks about unsaved changes. If the question is not settled, or the save chosen in it fails, the
// dialog stays open.
void frmSetPara::reject()
{
    // A dialog that could not load has nothing of the clerk's to keep.
    if (m_loaded
        && !ui::mayCloseAfterAsking(
            this, [this] { return ui::typedState(this) != m_typed; }, [this] { return saveSettings(); }))
        return;
    // A save made at any time while the dialog was open counts, so the result is Accepted even if
    // later changes were dropped.
    if (m_ok) QDialog::accept();
    else QDialog::reject();
}

void frmSetPara::save()
{
    // One time for the whole save, so the settings that carry an edit time all carry the same one.
    const QDateTime now = QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec());

    // What the grids hold, read before anything is written.
    QList<PointRate> rates;
    for (int r = 1; r < FlexJf->Rows(); ++r) {
        const QString from = FlexJf->TextMatrix(r, 0);
        const QString to = FlexJf->TextMatrix(r, 1);
        const double rate = vb::Val(FlexJf->TextMatrix(r, 2));
        // Only a row with two dates and a rate above zero is kept; a blank row has rate 0 and
        // drops out. Seventeen significant digits carry a double through text without loss.
        if (vb::IsDate(from) && vb::IsDate(to) && rate > 0)
            rates.append({vb::CDate(from).date(), vb::CDate(to).date(), QString::number(rate, 'g', 17)});
    }
    QList<QList<qint64>> rules;
    for (int r = 1; r < FlexBarCode->Rows(); ++r) {
        // The first rule is stored even when it is blank. From the second row on, a total of 0
        // ends the list: with totals of 13, 0 and 8 only the first row is saved.
        if (r >= 2 && wholeValue(FlexBarCode->TextMatrix(r, SplitColumnCount - 1)) == 0) break;
        QList<qint64> rule{r};
        for (int c = 1; c < SplitColumnCount; ++c) rule << wholeValue(FlexBarCode->TextMatrix(r, c));
        rules.append(rule);
    }

    // All or nothing: a failing row leaves every setting and table as it was.
    db::Connection cn(GetConnString());
    db::Transaction t(cn);
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Means something only when one of the prefixes below matches; for other widgets it is not
        // used.
        const QString key = name.mid(4);
        if (name.startsWith(QLatin1String(CheckPrefix))) {
            auto *c = qobject_cast<QCheckBox *>(w);
            if (!c) continue;
            writeSetting(cn, key, c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), c->text(), now);
        } else if (name.startsWith(QLatin1String(OptionPrefix))) {
            auto *b = qobject_cast<QRadioButton *>(w);
            // Every button of a group has the same name, so only the checked one may write; the
            // group thus yields one row, its index as the value and its caption as the
            // description.
            if (!b || !b->isChecked()) continue;
            writeSetting(cn, key, QString::number(b->property("Index").toInt()), b->text(), now);
        } else if (name.startsWith(QLatin1String(TextPrefix))) {
            auto *e = qobject_cast<QLineEdit *>(w);
            // The current month is left to saveCurrentMonth, which writes it only after comparing
            // it with the locked rows.
            if (!e || e == txt_CurrentYear || e == txt_CurrentPeriod) continue;
            writeSetting(cn, key, e->text(), QString(), now);
        }
    }
    saveCurrentMonth(cn, now);
    // A link this computer cannot read stays as stored, unless the user sets
    // it up anew by typing the server: then all of it is written with this
    // computer's key, so the link never mixes two keys.
    const bool keepLink = !m_unreadable.isEmpty() && txtServer->text().isEmpty();
    for (const auto &[key, field] : std::as_const(m_secrets)) {
        if (keepLink) break;
        // The two nulls are typed, as text and as a time, because these rows carry neither a
        // description nor an edit time.
        writeSetting(cn, key, encipher(field->text()), QVariant(QMetaType::fromType<QString>()),
                     QVariant(QMetaType::fromType<QDateTime>()));
    }
    writePointRates(cn, rates);
    writeSplitRules(cn, rules);
    t.markSave();
    t.commit();

    // 56.69 twips to the millimetre, as the report grids have always used.
    const double twips = vb::Val(txt_SizeColWidth->text()) * 56.69;
    // Written after the commit, so a failed save leaves this setting alone too. A width of 9 mm is
    // stored as 9 * 56.69 = 510.21 twips.
    settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"), QStringLiteral("SizeColWidth"),
                          QString::number(twips, 'g', 15));
    // The link has now been written with this computer's key, so a further save in the same dialog
    // has nothing left to protect.
    if (!keepLink) m_unreadable.clear();
    // Stays set for the life of the dialog; reject and CloseDialog take their result from it.
    m_ok = true;
}

// The current month belongs to the month close and reopen. The dialog moves
// it only along with the start month, before any month is closed, and only
// when no other computer has moved it since the dialog opened; otherwise the
// stored month stays and a changed start month is refused.
void frmSetPara::saveCurrentMonth(db::Connection &cn, const QDateTime &now)
{
    // The lock on the two rows lasts until save commits, so no other session can change them
    // between this comparison and the write.
    auto stored = cn.OpenRecordset(QStringLiteral("select lower(FKey) as FKey, FValue from t_systemprofile "
                                                  "where lower(FKey) in ('currentyear', 'currentperiod') for update"));
    // A missing row leaves its part at 0, the same number wholeValue gives for an empty box.
    int year = 0, period = 0;
    for (; !stored->Eof(); stored->MoveNext()) {
        const int v = int(wholeValue(stored->Fields(QStringLiteral("FValue")).toString()));
        (stored->Fields(QStringLiteral("FKey")).toString() == QLatin1String("currentyear") ? year : period) = v;
    }
    const int startYear = int(wholeValue(txt_StartYear->text()));
    const int startPeriod = int(wholeValue(txt_StartPeriod->text()));
    // Suppose the dialog opened at 2024/3 and another computer has since moved the month to
    // 2024/4. With the start left at 2024/3 neither branch applies and 2024/4 is kept; with a
    // changed start the save is refused.
    const bool unmoved = year == m_openedYear && period == m_openedPeriod;
    if (m_startEditable && unmoved) {
        writeSetting(cn, QStringLiteral("CurrentYear"), QString::number(startYear), QString(), now);
        writeSetting(cn, QStringLiteral("CurrentPeriod"), QString::number(startPeriod), QString(), now);
        year = startYear;
        period = startPeriod;
    } else if (m_startEditable && (startYear != m_openedYear || startPeriod != m_openedPeriod)) {
        // Thrown inside the transaction of save, so the settings already written in this round are
        // not kept either.
        zq::raise(QStringLiteral("帐套当前月份已被其他用户改变，不能再修改启用月份！"));
    }
    // The month as it stands in the table after this save, whether it was written here or found
    // there.
    m_curYear = year;
    m_curPeriod = period;
}

// Goes through reject, so that the question about unsaved changes is asked.
void frmSetPara::Command2_Click() { reject(); }

// Calls done directly and so, unlike reject, closes without asking; the result still tells whether
// a save succeeded.
void frmSetPara::CloseDialog()
{
    done(m_ok ? QDialog::Accepted : QDialog::Rejected);
}

// ------------------------------------------------------------ link tab

void frmSetPara::cmdTest_Click()
{
    // The test uses what stands in the boxes, not what is stored, so a link can be tried before it
    // is saved.
    const QString server = txtServer->text();
    if (server.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入服务器名称！"), ui::mb::Information);
        txtServer->setFocus();
        return;
    }
    if (txtDownLoadDb->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入下载帐套！"), ui::mb::Information);
        txtDownLoadDb->setFocus();
        return;
    }
    db::ConnectionString cs;
    cs.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
    cs.setValue(QStringLiteral("Server"), ResolveServerName(server));
    cs.setValue(QStringLiteral("User ID"), txtUser->text());
    cs.setValue(QStringLiteral("PassWord"), txtPwd->text());
    // Over a slow link each step waits on the network: the window says what
    // it waits for, and the answer how long it took.
    QElapsedTimer took;
    took.start();
    lblTest->setText(QStringLiteral("正在测试与服务器“%1”的连接，网络慢时需要等一会儿……").arg(server));
    // Painted at once, because the calls below hold up the event loop and the note would not
    // appear until they were over.
    lblTest->repaint();
    // Takes the note away on every way out, the early returns and the errors included.
    const auto clearNote = qScopeGuard([this] { lblTest->clear(); });
    try {
        // A head office reached for the first time, or showing another root
        // than the one registered: its root is confirmed first.
        if (!common::trustServerRoot(ResolveServerName(server))) return;
        // Set only here, because confirming the root may need an answer from the user first.
        ui::WaitCursor wait;
        // The account set by its name as the head office's login window
        // lists it (or its database's name); the box named when the server
        // knows no such set.
        HeadOfficeLink link;
        link.user = txtUser->text();
        link.password = txtPwd->text();
        const auto database = exchange::findHeadOfficeDatabase(link, ResolveServerName(server), txtDownLoadDb->text());
        if (!database) {
            wait.restore();
            ui::MsgBox(QStringLiteral("服务器“%1”上没有帐套“%2”，请检查“下载帐套”！").arg(server, txtDownLoadDb->text().trimmed()),
                       ui::mb::Exclamation);
            txtDownLoadDb->setFocus();
            return;
        }
        // The box holds the name as the user knows it; the connection needs the name of the
        // database found for it.
        cs.setValue(QStringLiteral("DataBase"), *database);
        db::Connection cn;
        // A head office that does not answer should not hold the dialog long.
        cn.setConnectionTimeout(5);
        // Opening is the whole test: the connection is closed again without running a statement of
        // its own.
        cn.Open(cs.toString());
        cn.Close();
        wait.restore();
        QString said = QStringLiteral("连接服务器“") + server + QStringLiteral("”成功！");
        // The time is added only from three seconds up: 4200 ms is told as 4.2 seconds.
        if (took.elapsed() >= SlowTestMs)
            said += QStringLiteral("\n用时 %1 秒：网络很慢，上传下载也会很慢。").arg(double(took.elapsed()) / 1000, 0, 'f', 1);
        ui::MsgBox(said, ui::mb::Information);
    } catch (const Error &e) {
        // A server that answered (unknown database, login refused, starting)
        // gave the reason's SQLSTATE; anything else never reached it.
        const QString &why = e.description();
        const bool answered = !e.sqlState().isEmpty();
        // The advice to check the network is given for an unreachable server without an SQLSTATE,
        // and also for any error whose text contains the words searched for here, whatever its
        // kind. All other errors are shown with their own text.
        const bool network = why.contains(QStringLiteral("拒绝访问"))
                             || (e.kind() == DbErrorKind::Unreachable && !answered);
        if (network)
            ui::MsgBox(QStringLiteral("连接服务失败，\n请检查网络是否接通！"), ui::mb::Exclamation);
        else
            ui::showError(e);
    }
}

void frmSetPara::cmdRef_Click(int index)
{
    try {
        auto picker = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));
        com::call(picker.get(), QStringLiteral("ShowItem"),
                  {index == 0 ? 5 : 2, GetConnString(), false, GetUserID()});
        // Without a confirmed choice the box keeps the name it had.
        if (!memberOf(picker.get(), QStringLiteral("Isok")).toBool()) return;
        const QString name = memberOf(picker.get(), QStringLiteral("ItemName")).toString();
        (index == 0 ? txt_AcceptStock : txt_AcceptSupplier)->setText(name);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ------------------------------------------------------------ entry points

SettingsResult showSystemSettings(QWidget *parent)
{
    // Filled only after the dialog has closed. If an error comes earlier it is shown here, and the
    // caller gets the result with its start values.
    SettingsResult result;
    try {
        // Stands before the dialog is made, so an error from this check keeps the settings from
        // being read at all.
        CheckRight(QStringLiteral("704"));
        frmSetPara dlg(parent);
        dlg.exec();
        result.ok = dlg.OK();
        result.curYear = dlg.CurYear();
        result.curPeriod = dlg.CurPeriod();
    } catch (const Error &e) {
        ui::showError(e);
    }
    return result;
}

// Tells the user that the parameters have to be set first, then opens the same dialog with the
// same check of rights. The user may still close it without saving, so the caller has to look at
// ok in the result.
SettingsResult askForHeadOfficeSettings(QWidget *parent)
{
    ui::MsgBox(QStringLiteral("请先进行参数设置！"), ui::mb::Exclamation);
    return showSystemSettings(parent);
}

}  // namespace zq::app
