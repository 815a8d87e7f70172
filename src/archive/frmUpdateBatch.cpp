/*
 * Writes one value into one field of many records of a class. Form_Load offers the fields the
 * user's rights allow and restores the last inputs; cmbItem_Click loads the chosen field's details
 * into m_field, on which every later check and the update depend. OK tests the value, asks for
 * confirmation, turns the text into what the column stores and works out the rows from the user's
 * own list. Names are then changed record by record through ItemData, other fields by a single
 * statement. Closing through accept or reject passes through done, which saves the inputs.
 */
#include "archive/frmUpdateBatch.h"

#include "archive/condition.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/limits.h"
#include "archive/propertygrid.h"
#include "archive/sqlnames.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

const QString App = QStringLiteral("ZqSyJxc");
const QString Section = QStringLiteral("DefaultValue");

// Compares the trimmed, lower-cased name, so "Decimal " counts as a number type as well.
bool isNumberType(const QString &type)
{
    const QString t = type.trimmed().toLower();
    return t == QLatin1String("decimal") || t == QLatin1String("int") || t == QLatin1String("smallint") ||
           t == QLatin1String("tinyint");
}

// The number a typed text holds, as exact decimal text for the server.
QString numberText(const QString &typed)
{
    // "1,234.50" becomes "1234.50", matches the pattern and is sent as typed, without the rounding
    // a double would bring. Text that does not match goes through vb::Val and is printed with 17
    // significant digits, enough to give back the same double.
    QString t = typed.trimmed();
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    // Needs a digit before or after the point: "5.", ".5" and "-2e3" match, "." does not.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (plain.match(t).hasMatch()) return t;
    return QString::number(vb::Val(typed), 'g', 17);
}

// What the record card shows this user and lets him change, which is all
// that batch update offers: codes, the in-store number and audit fields are
// never offered, purchase prices and costs need the cost right (and the
// purchase price the card's purchase right), price styles the price right.
class CardRights {
public:
    // Asks for the rights once, so that offers can run for each field without asking again. The
    // purchase right is not even looked up when the cost right is missing, because && stops there.
    explicit CardRights(const Library &lib)
    {
        const bool kmr = Library::isKmrAccount();
        m_costs = lib.CheckRight(kmr ? QStringLiteral("802") : QStringLiteral("702"), false);
        m_purchase = m_costs && lib.CheckRight(kmr ? QStringLiteral("803") : QStringLiteral("703"), false);
        m_prices = lib.CheckRight(kmr ? QStringLiteral("805") : QStringLiteral("705"), false);
    }
    bool offers(db::Recordset &desc) const
    {
        // The field name is lower-cased before the search, so entries here must be lower case to
        // match.
        static const QStringList never = {QStringLiteral("fitemid"),     QStringLiteral("fnumber"),
                                          QStringLiteral("fproductno"),  QStringLiteral("fparentid"),
                                          QStringLiteral("fbar_code"),   QStringLiteral("fshopnumber"),
                                          QStringLiteral("finputer"),    QStringLiteral("fquicknum"),
                                          QStringLiteral("fquicknum_wb")};
        const QString name = desc.value(QStringLiteral("FFieldName")).toString().trimmed().toLower();
        if (never.contains(name) || !PropertyGrid::shownInEditor(desc)) return false;
        if (name == QLatin1String("fpurprice")) return m_purchase;
        if (name == QLatin1String("fpurprice_freight") || name == QLatin1String("fpjcost")) return m_costs;
        // A prefix test, so "fprice_1" and any later column named that way fall under the price
        // right. A field that no rule names is offered; a new column that needs a right has to get
        // its own rule above the final return.
        if (name.startsWith(QLatin1String("fprice_"))) return m_prices;
        return true;
    }

private:
    bool m_costs = false, m_purchase = false, m_prices = false;
};

}  // namespace

frmUpdateBatch::frmUpdateBatch(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmUpdateBatch"));
    setWindowTitle(QStringLiteral("批量更新"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    cmbItem->setEditable(false);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    cmdRef = new QPushButton(QStringLiteral(">>>"), this);
    cmdRef->setObjectName(QStringLiteral("cmdRef"));
    cmdRef->setToolTip(QStringLiteral("引用资料"));
    optRange[0] = new QRadioButton(QStringLiteral("更新全部数据"), this);
    optRange[1] = new QRadioButton(QStringLiteral("仅更新基础资料列表中显示的数据"), this);
    for (int i = 0; i < 2; ++i) optRange[i]->setObjectName(QStringLiteral("optRange_%1").arg(i));
    // Starts with the narrower choice, which is also the one Form_Load falls back on.
    optRange[1]->setChecked(true);
    lblWarning = new QLabel(QStringLiteral("请慎用！！！"), this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    cmdUPdate = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdUPdate->setObjectName(QStringLiteral("cmdUPdate"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("更新项目："), this), 0, 0);
    grid->addWidget(cmbItem, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("更新值："), this), 1, 0);
    grid->addWidget(txtValue, 1, 1);
    grid->addWidget(cmdRef, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUPdate);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addWidget(optRange[0]);
    box->addWidget(optRange[1]);
    box->addWidget(lblWarning);
    box->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(400, 200)));
    // Done after the size is fixed, because rect() must already be final. On a free area of 1920 x
    // 1040 the centre is (959, 519), that of a 400 x 200 dialog (199, 99), so it moves to (760,
    // 420).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Fires for index changes made in code as well as by the user; Form_Load blocks it in one
    // place and relies on it in another.
    connect(cmbItem, &QComboBox::currentIndexChanged, this, [this] { cmbItem_Click(); });
    connect(cmdRef, &QPushButton::clicked, this, &frmUpdateBatch::cmdRef_Click);
    connect(cmdUPdate, &QPushButton::clicked, this, &frmUpdateBatch::cmdUPdate_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUpdateBatch::cmdExit_Click);
}

frmUpdateBatch::frmUpdateBatch(QWidget *parent) : frmUpdateBatch(commonLibrary(), parent) {}

// Gives names such as "frmUpdateBatch.Value". They follow objectName, so changing that loses touch
// with the settings already stored.
QString frmUpdateBatch::key(const char *suffix) const { return objectName() + QLatin1String(suffix); }

void frmUpdateBatch::showEvent(QShowEvent *event)
{
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

void frmUpdateBatch::Form_Load()
{
    // Set before the work, so a failed load is not tried again at the next showing.
    m_loaded = true;
    try {
        QStringList captions;
        m_lib.guarded([&] {
            db::Connection cn(m_lib.connString);
            // cmdUPdate_Click takes the table to update from m_table, so this load must have run
            // before OK.
            m_table = classTableOf(cn, m_itemClassId);
        });
        const CardRights rights(m_lib);
        auto rs = ItemData(m_lib).ReadItemDesc(m_itemClassId, true, false);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString caption = rs->value(QStringLiteral("FFieldDesc")).toString();
            // The caption is what cmbItem_Click later searches by, so a field without one could
            // not be found again and is left out.
            if (!caption.isEmpty() && rights.offers(*rs)) captions << caption;
        }
        {
            // Clearing and filling the list would each signal an index change and start a query
            // for a passing selection. With signals blocked, the explicit call below loads the
            // first field once.
            const QSignalBlocker block(cmbItem);
            cmbItem->clear();
            cmbItem->addItems(captions);
            cmbItem->setCurrentIndex(captions.isEmpty() ? -1 : 0);
        }
        if (!captions.isEmpty()) cmbItem_Click();
        const int storedClass = int(vb::Val(settings::GetSetting(App, Section, key(".ItemClassID"), QStringLiteral("0"))));
        // A caption stored for another class could also exist in this one, so it is picked only
        // when the class matches. If it is no longer on offer, the first field stays selected.
        if (storedClass == m_itemClassId) {
            const int at = captions.indexOf(settings::GetSetting(App, Section, key(".ItemName"), QString()));
            // Signals are live again here, so a move to another entry reloads m_field. At index 0
            // nothing changes, and the call above has already loaded that field.
            if (at >= 0) cmbItem->setCurrentIndex(at);
        }
        txtValue->setText(settings::GetSetting(App, Section, key(".Value"), QString()));
        const QString range = settings::GetSetting(App, Section, key(".Range"), QStringLiteral("1"));
        // Only a stored "0" selects all records; a missing or unexpected setting gives the listed
        // records.
        optRange[range.trimmed() == QLatin1String("0") ? 0 : 1]->setChecked(true);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUpdateBatch::cmbItem_Click()
{
    try {
        m_lib.guarded([&] {
            db::Recordset rs;
            // If two rows of the class share a caption, the order makes the one with the lowest
            // FFieldID count, then the lowest FInterID.
            rs.Open(QStringLiteral("select FFieldName, FDataType, FSelectText, FRefItemClassID from t_ItemDetail "
                                   "where FItemClassID = ? and FFieldDesc = ? order by FFieldID, FInterID"),
                    m_lib.connString, {m_itemClassId, cmbItem->currentText()});
            if (rs.Eof()) {
                // An empty field name makes cmdUPdate_Click refuse, so a caption that is not found
                // cannot update the field chosen before it.
                m_field = Field{};
                return;
            }
            // A missing name or type keeps what was held.
            if (!rs["FFieldName"].isNull()) m_field.name = rs["FFieldName"].toString().trimmed();
            if (!rs["FDataType"].isNull()) m_field.dataType = rs["FDataType"].toString().trimmed();
            // Empty text means that any value is allowed, and class 0 that the field refers to no
            // other class; the checks in cmdUPdate_Click rely on both.
            m_field.selectText = rs["FSelectText"].isNull() ? QString() : rs["FSelectText"].toString();
            m_field.refClass = rs["FRefItemClassID"].isNull() ? 0 : rs["FRefItemClassID"].toInt();
        });
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUpdateBatch::cmdRef_Click()
{
    if (m_field.refClass <= 0) {
        ui::MsgBox(QStringLiteral("不允许引用！"), ui::mb::Exclamation);
        return;
    }
    try {
        // Declared before the picker and so destroyed after it, also when a call throws.
        KeepLibraryState keep(m_lib);
        auto picker = com::createObject(QStringLiteral("XqdItemGy.ViewItem"));
        com::call(picker.get(), QStringLiteral("ShowItem"),
                  QVariantList{m_field.refClass, m_lib.connString, m_lib.connString, true});
        // Takes over the record's name, not its id; cmdUPdate_Click looks the id up from the name.
        // If the picker was not confirmed, the typed text stays.
        if (com::property(picker.get(), QStringLiteral("Isok")).toBool())
            txtValue->setText(com::property(picker.get(), QStringLiteral("ItemName")).toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Returns the message to show, or an empty string when the value suits the type. Types not named
// here pass unchecked.
QString frmUpdateBatch::typeRefusal(const Field &field, const QString &value)
{
    const QString type = field.dataType.trimmed().toLower();
    if (isNumberType(type)) {
        // A number field that refers to another class holds an id, but the user types a name, so
        // the number test is left out for it.
        if (field.refClass == 0 && !vb::IsNumeric(value))
            return QStringLiteral("更新项目字段类型为数值型，必须录入数字！");
    } else if (type == QLatin1String("bit")) {
        // Compared without trimming, so " 1" is refused.
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QStringLiteral("更新项目字段类型为逻辑型，只能录入0或1！");
    } else if (type == QLatin1String("datetime")) {
        if (!vb::IsDate(value)) return QStringLiteral("更新项目字段类型为日期型，必须录入日期值如“2002-01-01”！");
    }
    return {};
}

void frmUpdateBatch::cmdUPdate_Click()
{
    // Used as typed, without trimming. An empty value is refused below, so this dialog cannot
    // blank a field.
    const QString value = txtValue->text();
    // Returns nothing, which lets the checks below write "return refuse(...)" and leave in one
    // statement.
    auto refuse = [](const QString &message, QWidget *focus, int icon = ui::mb::Information) {
        ui::MsgBox(message, icon);
        focus->setFocus();
    };
    if (cmbItem->currentIndex() < 0 || cmbItem->currentText().isEmpty() || m_field.name.isEmpty())
        return refuse(QStringLiteral("请选择更新项目！"), cmbItem);
    if (value.isEmpty()) return refuse(QStringLiteral("请输入更新值！"), txtValue);
    if (const QString refusal = typeRefusal(m_field, value); !refusal.isEmpty()) return refuse(refusal, txtValue);
    // Asked after the checks that need no database but before the reference and allowed-text
    // checks, so a refusal can still follow a Yes. Nothing has been written by then.
    if (ui::MsgBox(QStringLiteral("注意，该操作将直接更新修改数据并不可以恢复，是否继续？"),
                   ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;

    try {
        db::Connection cn(m_lib.connString);
        cn.setCommandTimeout(3000);
        const QString type = m_field.dataType.trimmed().toLower();

        // Stays invalid until a referenced record is found; the refusal after the lookup tests
        // exactly that.
        QVariant refId;
        if (m_field.refClass > 0) {
            QString refTable, refName;
            m_lib.guarded([&] {
                auto cls = cn.OpenRecordset(QStringLiteral("select FTableName, FName from t_ItemClass where FItemClassID = ?"),
                                            {m_field.refClass});
                refTable = cls->Eof() ? QString() : cls->value(QStringLiteral("FTableName")).toString().trimmed();
                refName = cls->Eof() ? QString() : cls->value(QStringLiteral("FName")).toString();
                // Cleared inside the lambda, so a repeated run would not keep the id of an earlier
                // one.
                refId.clear();
                // Leaves only the lambda; refId is still invalid, so the refusal below follows.
                if (refTable.isEmpty()) return;
                // Records in the recycle bin are out of use and never referred to anew.
                auto rs = cn.OpenRecordset(QStringLiteral("select FItemID from %1 where FName = ? and "
                                                          "coalesce(FDel, 0) = 0 order by FItemID limit 1")
                                               .arg(sqlName(refTable)),
                                           {value});
                if (!rs->Eof()) refId = rs->value(QStringLiteral("FItemID"));
            });
            if (!refId.isValid())
                return refuse(QStringLiteral("更新项目引用的表名称“") + refName + QStringLiteral("”不存在更新值“") + value +
                                  QStringLiteral("”！"),
                              txtValue, ui::mb::Exclamation);
        }
        // The value has to occur somewhere in the allowed text: with "大,中,小", "中" passes and "特"
        // is refused. Upper and lower case count as different.
        if (!m_field.selectText.isEmpty() &&
            !vb::Like(m_field.selectText, QLatin1Char('*') + value + QLatin1Char('*'), Qt::CaseSensitive))
            return refuse(QStringLiteral("更新值不合法，必须包含在字符串“") + m_field.selectText + QStringLiteral("”中"),
                          txtValue);

        QString placeholder = QStringLiteral("?");
        QVariant bound;
        // The order of the cases matters. A text column that refers to a class stores the name
        // itself, since this case comes before the one for references; a number column that refers
        // to a class stores the id found above.
        if (type == QLatin1String("char") || type == QLatin1String("varchar")) {
            bound = value;
        } else if (type == QLatin1String("datetime")) {
            bound = vb::CDate(value);
        } else if (m_field.refClass > 0) {
            bound = refId;
        } else {
            // A typed "1,250" is bound as the text "1250", and the server makes the number through
            // the cast in the placeholder.
            bound = numberText(value);
            placeholder = QStringLiteral("cast(? as numeric)");
        }

        // The rows the user's own list shows (his limits, no recycled
        // record); "listed only" narrows them to what the browser lists.
        QList<int> rows = rowsOfTheUsersList();
        if (optRange[1]->isChecked()) {
            QString ids;
            // The signal works as a question: whoever is connected fills ids before emit returns,
            // which takes a direct connection. Without an answer ids stays empty, and no row is
            // left to update.
            emit GetUpdateInterID(ids);
            QSet<int> listed;
            for (const QString &part : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int id = part.trimmed().toInt(&ok);
                // Blank parts, text that is no number and 0 are passed over: "12, 15,,x" gives 12
                // and 15.
                if (ok && id != 0) listed << id;
            }
            // Keeps only ids found in both lists. With rows 12, 13 and 15 and 12, 15 and 99
            // listed, 12 and 15 remain; 99 is not added, since the user's own list does not hold
            // it.
            rows.removeIf([&](int id) { return !listed.contains(id); });
        }
        qint64 changed = 0;
        if (m_field.name.compare(QLatin1String("FName"), Qt::CaseInsensitive) == 0) {
            m_updated = 0;
            ItemData data(m_lib);
            for (int id : std::as_const(rows)) {
                // The first refusal ends the loop; records renamed before it still count.
                if (!data.RenameItem(m_itemClassId, id, value)) break;
                // Kept up to date inside the loop, so the count holds even if a later rename
                // throws.
                m_updated = ++changed;
            }
        } else {
            QStringList ids;
            for (int id : std::as_const(rows)) ids << QString::number(id);
            const QString sql = QStringLiteral("update %1 set %2 = %3, FEditTime = localtimestamp(0) "
                                               "where FItemID = any(cast(? as integer[]))")
                                    .arg(sqlName(m_table), sqlName(m_field.name), placeholder);
            // All ids travel as one array parameter, such as "{12,15}", so the statement text
            // stays the same for any number of rows. The value comes first, matching the order of
            // the placeholders.
            const QVariantList values{bound, QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}')};
            // With no rows the statement is skipped, changed stays 0 and the message below says
            // that nothing was updated.
            if (!rows.isEmpty()) m_lib.guarded([&] { changed = cn.Execute(sql, values); });
        }
        m_updated = changed;
        if (changed == 0) {
            ui::MsgBox(QStringLiteral("没有记录被更新！"), ui::mb::Information);
            // Leaves the dialog open, so the user can choose another field, value or range and try
            // again.
            return;
        }
        ui::MsgBox(QStringLiteral("更新成功！共更新 %1 条记录。").arg(changed), ui::mb::Information);
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

QList<int> frmUpdateBatch::rowsOfTheUsersList()
{
    // The product list adds the brand limit to the records' own limits.
    const Condition brands = m_itemClassId == 4 ? GetBrandLimitSql(m_lib, false) : Condition{};
    // Read anew at each OK, so the update works on the list as it stands then and not as it was
    // when the dialog opened.
    QList<int> out;
    for (auto rs = ItemData(m_lib).GetItemDetail(m_itemClassId, false, brands); !rs->Eof(); rs->MoveNext())
        out << rs->value(QStringLiteral("FItemID")).toInt();
    return out;
}

void frmUpdateBatch::cmdExit_Click() { reject(); }

// QDialog's accept and reject both end here, so the inputs are kept after a cancel as well as
// after an update.
void frmUpdateBatch::done(int result)
{
    // Stored beside the caption so that Form_Load can tell whether the caption belongs to the
    // class being opened.
    settings::SaveSetting(App, Section, key(".ItemClassID"), QString::number(m_itemClassId));
    settings::SaveSetting(App, Section, key(".ItemName"), cmbItem->currentText());
    settings::SaveSetting(App, Section, key(".Value"), txtValue->text());
    // Form_Load reads the same coding back: "0" for all records, "1" for the listed ones.
    settings::SaveSetting(App, Section, key(".Range"), optRange[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    QDialog::done(result);
}

}  // namespace zq::archive
