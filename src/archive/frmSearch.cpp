/*
 * Asks for a field and a text and turns them into an SQL condition over the records of one item
 * class. Form_Load fills the field list with captions from t_ItemDetail; cmdQuery_Click has
 * buildFilter look the chosen caption up twice, for its kind and for its SQL expression, and
 * passes the condition to ItemData. The kind and data type reach match through members, so the
 * lookup must come first. With the plainSearch option the check boxes are hidden and the last
 * search is neither restored nor saved.
 */
#include "archive/frmSearch.h"

#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/limits.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

const QString Section = QStringLiteral("DefaultValue");
constexpr int Products = 4;

// Selects the whole text whenever the box gets the focus, so that typing
// replaces the last search.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    // The selection waits for the next turn of the event loop, because a mouse press that gives
    // the focus then places the cursor and would clear it. Returning false lets the box handle the
    // event as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto *box = qobject_cast<QLineEdit *>(watched)) QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        return false;
    }
};

// Compares exactly, so type must already be trimmed and in lower case, as GetSearchFieldKind
// leaves m_dataType.
bool isNumberType(const QString &type)
{
    static const QStringList numbers = {QStringLiteral("int"),     QStringLiteral("smallint"), QStringLiteral("tinyint"),
                                        QStringLiteral("bigint"),  QStringLiteral("decimal"),  QStringLiteral("numeric"),
                                        QStringLiteral("float"),   QStringLiteral("real"),     QStringLiteral("money"),
                                        QStringLiteral("bit")};
    return numbers.contains(type);
}

// "ab" becomes "%ab%"; an empty text becomes "%%", which fits any value that is not null.
QString containsPattern(const QString &text) { return QLatin1Char('%') + text + QLatin1Char('%'); }

// Containment: the typed "%" and "_" keep their wildcard meaning; no
// escape character, so a typed backslash is just a backslash. Short codes
// are kept in capitals and typed either way, hence without case.
Condition contains(const QString &column, const QString &text)
{
    // column goes into the SQL as it stands and must be a finished expression, while the text
    // travels as a bound value. The cast lets columns of other types be searched by their text.
    return {QStringLiteral("cast(%1 as varchar) ilike ? escape ''").arg(column), {containsPattern(text)}};
}

}  // namespace

frmSearch::frmSearch(QWidget *parent) : frmSearch(commonLibrary(), parent) {}

frmSearch::frmSearch(Library &library, QWidget *parent) : QDialog(parent), m_lib(library) { buildUi(); }

frmSearch::~frmSearch() = default;

void frmSearch::buildUi()
{
    setWindowTitle(QStringLiteral("搜索条件"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9.75);
    setFont(f);

    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *grid = new QGridLayout;
    m_cmbContext = new QComboBox(this);
    m_cmbContext->setObjectName(QStringLiteral("cmbContext"));
    m_cmbContext->setEditable(false);
    m_cmbContext->setMinimumWidth(220);
    m_txtValue = new QLineEdit(this);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    m_txtValue->installEventFilter(new SelectAllOnFocus(m_txtValue));
    grid->addWidget(new QLabel(QStringLiteral("搜索依据："), this), 0, 0);
    grid->addWidget(m_cmbContext, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("包含文字："), this), 1, 0);
    grid->addWidget(m_txtValue, 1, 1);
    outer->addLayout(grid);

    m_chkLike = new QCheckBox(QStringLiteral("模糊搜索"), this);
    m_chkLike->setObjectName(QStringLiteral("chkLike"));
    m_chkSelGroupDetail = new QCheckBox(QStringLiteral("仅搜索指定分类下档案"), this);
    m_chkSelGroupDetail->setObjectName(QStringLiteral("chkSelGroupDetail"));
    outer->addWidget(m_chkLike);
    outer->addWidget(m_chkSelGroupDetail);

    auto *buttons = new QHBoxLayout;
    m_cmdQuery = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_cmdQuery->setObjectName(QStringLiteral("cmdQuery"));
    m_cmdQuery->setDefault(true);
    m_cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch();
    buttons->addWidget(m_cmdQuery);
    buttons->addWidget(m_cmdExit);
    outer->addLayout(buttons);

    if (m_lib.options().browser.plainSearch) {
        // One field and one text: Enter moves from the field to the text and
        // runs the search from there.
        m_chkLike->hide();
        m_chkSelGroupDetail->hide();
        // With a default button, Enter in the text box would press it as well as emit
        // returnPressed, and the search could run without the question txtValue_Enter asks.
        m_cmdQuery->setDefault(false);
        m_cmdQuery->setAutoDefault(false);
        m_cmdExit->setAutoDefault(false);
        m_cmbContext->installEventFilter(this);
        connect(m_txtValue, &QLineEdit::returnPressed, this, &frmSearch::txtValue_Enter);
    }
    connect(m_cmdQuery, &QPushButton::clicked, this, &frmSearch::cmdQuery_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is sent for the user's clicks and not for setChecked, so restoring the boxes in
    // Form_Load does not write the settings again.
    connect(m_chkLike, &QCheckBox::clicked, this, [this](bool on) {
        saveSetting("ItemView.Like", on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_chkSelGroupDetail, &QCheckBox::clicked, this, [this](bool on) {
        saveSetting("SearchGroupDetail", on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

QString frmSearch::setting(const char *key, const QString &dflt) const
{
    return settings::GetSetting(m_lib.options().settingsApp, Section, QLatin1String(key), dflt);
}

void frmSearch::saveSetting(const char *key, const QString &value) const
{
    settings::SaveSetting(m_lib.options().settingsApp, Section, QLatin1String(key), value);
}

void frmSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) Form_Load();
    m_txtValue->setFocus();
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes Enter, so neither the list nor the dialog acts on it as well.
    if (watched == m_cmbContext && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_txtValue->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSearch::txtValue_Enter()
{
    // Only Enter in the text box is asked about an empty text; the button goes straight to
    // cmdQuery_Click.
    if (m_txtValue->text().isEmpty() &&
        ui::MsgBox(QStringLiteral("未输入搜索值，将显示全部，是否继续？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    cmdQuery_Click();
}

void frmSearch::Form_Load()
{
    // m_itemClassId has to be set before the first load, as the field list depends on it.
    // chooseField and setCriteria load on demand, and this guard then keeps the first show from
    // overwriting their choice.
    if (m_loaded) return;
    m_loaded = true;
    m_ok = false;
    if (m_lib.options().browser.plainSearch) {
        loadFields();
        m_cmbContext->setCurrentIndex(-1);
        return;
    }
    m_chkSelGroupDetail->setChecked(setting("SearchGroupDetail", QStringLiteral("0")) != QLatin1String("0"));
    m_chkLike->setChecked(setting("ItemView.Like", QStringLiteral("0")) != QLatin1String("0"));
    try {
        loadFields();
        // The second field (the name, after the code) unless the list is shorter.
        m_cmbContext->setCurrentIndex(m_cmbContext->count() > 1 ? 1 : m_cmbContext->count() - 1);
        // An index means something only in the list of the class it was saved for, so the stored
        // field and text come back only when the class is the same. For another class the stored
        // text is deleted.
        if (setting("Search.ItemClassID", QStringLiteral("0")).toInt() == m_itemClassId) {
            bool ok = false;
            // -1 passes, because done stores it when nothing was chosen. An index beyond the list
            // leaves the text box unfilled too, as the return comes first.
            const int index = setting("Search.Item", QStringLiteral("1")).toInt(&ok);
            // A stored choice the list no longer has ends the restoring.
            if (!ok || index < -1 || index >= m_cmbContext->count()) return;
            m_cmbContext->setCurrentIndex(index);
            m_txtValue->setText(setting("Search.Value"));
        } else {
            settings::DeleteSetting(m_lib.options().settingsApp, Section, QStringLiteral("Search.Value"));
            m_txtValue->clear();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearch::loadFields()
{
    try {
        // The list is cleared inside the body given to retryOnLock, so a repeated run does not add
        // the captions twice.
        retryOnLock([&] {
            m_cmbContext->clear();
            db::Recordset rs;
            rs.Open(QStringLiteral("select FFieldDesc from t_ItemDetail where FItemClassID = ? and "
                                   "((FVisibleForView = 1 and FVisibleForUse = 1) or FRefItemClassID > 0) "
                                   "order by FFieldID, FInterID"),
                    m_lib.connString, {m_itemClassId});
            for (; !rs.Eof(); rs.MoveNext()) {
                if (rs["FFieldDesc"].isNull()) continue;
                m_cmbContext->addItem(rs["FFieldDesc"].toString());
            }
        });
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Needs the full caption; when the list lacks it, the present choice stays.
bool frmSearch::chooseField(const QString &caption)
{
    if (!m_loaded) Form_Load();
    const int index = m_cmbContext->findText(caption, Qt::MatchExactly);
    if (index < 0) return false;
    m_cmbContext->setCurrentIndex(index);
    return true;
}

// The list holds captions, so the fixed column name is first translated through t_ItemDetail. If
// that finds nothing, the chosen field stays and only the text is replaced. A database error is
// not caught here and reaches the caller.
void frmSearch::setCriteria(Field field, const QString &text)
{
    if (!m_loaded) Form_Load();
    const QString column = field == ByNumber ? QStringLiteral("FNumber") : QStringLiteral("FName");
    db::Recordset rs;
    rs.Open(QStringLiteral("select FFieldDesc from t_ItemDetail where FItemClassID = ? and lower(FFieldName) = lower(?) "
                           "and FFieldDesc is not null"),
            m_lib.connString, {m_itemClassId, column});
    if (!rs.Eof()) chooseField(rs["FFieldDesc"].toString());
    m_txtValue->setText(text);
}

// Tells match how to compare: 0 by containment, 2 as a date, 1 as an exact value. m_dataType is
// filled along the way; it stays empty for a reference field, which gets 0 because its display
// text is searched.
short frmSearch::GetSearchFieldKind(const QString &caption)
{
    m_dataType.clear();
    short kind = 0;
    try {
        retryOnLock([&] {
            db::Recordset rs;
            // An exact caption first; otherwise a reference field showing it.
            rs.Open(QStringLiteral("select FRefItemClassID, FDataType from t_ItemDetail where FItemClassID = ? "
                                   "and (FFieldDesc = ? or strpos(coalesce(FShowName, ''), ?) > 0) "
                                   "order by case when FFieldDesc = ? then 0 else 1 end, FFieldID, FInterID"),
                    m_lib.connString, {m_itemClassId, caption, caption, caption});
            if (rs.Eof()) {
                ui::MsgBox(QStringLiteral("找不到名称“%1”对应的字段名，请与系统管理员联系！").arg(caption),
                           ui::mb::Information);
                kind = 0;
                return;
            }
            if (rs["FRefItemClassID"].toInt() != 0) {
                kind = 0;
                return;
            }
            m_dataType = rs["FDataType"].toString().trimmed().toLower();
            if (m_dataType == QLatin1String("varchar") || m_dataType == QLatin1String("char") ||
                m_dataType == QLatin1String("text"))
                kind = 0;
            else if (m_dataType == QLatin1String("datetime"))
                kind = 2;
            else
                kind = 1;
        });
    } catch (const Error &e) {
        ui::showError(e);
        kind = 0;
    }
    return kind;
}

// Gives the SQL expression to compare for a caption, or an empty string when there is none. An
// exact caption sorts first; failing that, the first field whose caption contains it is taken.
// alias must bring its own dot and is not put before a reference field's expression.
QString frmSearch::GetSearchFieldName(const QString &caption, const QString &alias)
{
    const QString prefix = alias.isEmpty() ? QStringLiteral("t2.") : alias;
    QString result;
    try {
        retryOnLock([&] {
            result.clear();
            db::Recordset rs;
            rs.Open(QStringLiteral("select FFieldName, FRefItemClassID, FShowName, FConSQL from t_ItemDetail "
                                   "where FItemClassID = ? and (FFieldDesc = ? or strpos(FFieldDesc, ?) > 0) "
                                   "order by case when FFieldDesc = ? then 0 else 1 end, FFieldID, FInterID"),
                    m_lib.connString, {m_itemClassId, caption, caption, caption});
            if (rs.Eof()) {
                ui::MsgBox(QStringLiteral("找不到名称“%1”对应的字段名，请与系统管理员联系！").arg(caption),
                           ui::mb::Information);
                return;
            }
            const int ref = rs["FRefItemClassID"].toInt();
            if (ref == 0) {
                result = prefix + sqlName(rs["FFieldName"].toString().trimmed());
                return;
            }
            if (ref < 0) return;
            // A reference field is searched on the display part named like
            // the caption, through the matching select item of the list.
            const QStringList parts = rs["FShowName"].toString().split(QLatin1Char(';'));
            const QList<SelectItem> items = checkedSelectItems(rs["FConSQL"].toString());
            // Parts and select items belong together by position. With FShowName "a|X;b|Y" and the
            // caption "Y", the part at index 1 matches and items.at(1) supplies the expression. A
            // part without "|" is passed over but still counts in the index.
            for (int i = 0; i < parts.size(); ++i) {
                const QStringList keyAndCaption = parts.at(i).split(QLatin1Char('|'));
                if (keyAndCaption.size() < 2 || keyAndCaption.at(1) != caption) continue;
                if (i < items.size()) result = items.at(i).expression;
                return;
            }
        });
    } catch (const Error &e) {
        ui::showError(e);
        result.clear();
    }
    return result;
}

Condition frmSearch::match(const QString &column, const QString &text) const
{
    // m_kind and m_dataType must already describe this column. A text that does not fit the type
    // raises an error, which cmdQuery_Click shows while the dialog stays open.
    if (m_kind == 0) return contains(column, text);
    if (m_kind == 2) {
        const auto when = vb::parseDate(text);
        if (!when) zq::raise(QStringLiteral("“%1”不是有效的日期！").arg(text));
        // A date alone stands for the whole day.
        if (when->time() == QTime(0, 0))
            return {QStringLiteral("cast(%1 as date) = cast(? as date)").arg(column),
                    {when->date().toString(QStringLiteral("yyyy-MM-dd"))}};
        // Any other time asks for that exact moment: 14:30 does not find 14:30:05. A typed 00:00
        // cannot be told from no time and took the branch above.
        return {QStringLiteral("%1 = cast(? as timestamp)").arg(column),
                {when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))}};
    }
    if (isNumberType(m_dataType)) {
        bool ok = false;
        // The conversion only checks the text, with the dot as decimal sign whatever the system's
        // language. The typed digits themselves are bound and cast to numeric, so 0.1 does not
        // pass through a double.
        QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok) zq::raise(QStringLiteral("“%1”不是有效的数值！").arg(text));
        return {QStringLiteral("%1 = cast(? as numeric)").arg(column), {text.trimmed()}};
    }
    return {QStringLiteral("cast(%1 as varchar) = ?").arg(column), {text}};
}

// Works in two layers: alternatives for the text, joined by or, then limits on which records may
// appear at all. An empty result means the caption led to no column, and cmdQuery_Click then stops
// with the dialog open.
Condition frmSearch::buildFilter()
{
    const QString caption = m_cmbContext->currentText();
    QString text = m_txtValue->text();
    // The shortened code goes back into the box, so a repeated run sees 7 characters and cuts
    // nothing more: "12345678" becomes "1234567" once.
    if (caption == QStringLiteral("店内码") && text.size() == 8) {
        // A scanned in-store code carries a check digit the stored code lacks.
        text = text.left(7);
        m_txtValue->setText(text);
    }
    m_kind = GetSearchFieldKind(caption);
    const QString column = GetSearchFieldName(caption, QStringLiteral("t2."));
    if (column.isEmpty()) return {};

    // The finished alternatives are put in brackets before the limits are added. Without them the
    // limits would bind to the last alternative only, since and is stronger than or.
    Condition where;
    const bool productCaption = caption == QStringLiteral("商品名称") || caption == QStringLiteral("条形码") ||
                                caption == QStringLiteral("商品代码");
    if (productCaption && m_itemClassId == Products && m_chkLike->isChecked() && !m_lib.garment) {
        // One box for every way a product is known: its field, its own and
        // its extra barcodes, its name and its pinyin code.
        const QString first80 = QStringLiteral("left(cast(%1 as varchar), 80)").arg(column);
        // Each alternative adds its SQL and its value together; the question marks are filled by
        // position, so both must grow in the same order.
        Condition any = m_kind == 0 ? contains(first80, text) : Condition{first80 + QStringLiteral(" = ?"), {text}};
        db::Connection cn(m_lib.connString);
        // The column is named only where the database has it, as a missing one would make the
        // whole query fail.
        if (tableExists(cn, QStringLiteral("t_ICItem"), QStringLiteral("FBar_Code"))) {
            any.sql += QStringLiteral(" or t2.FBar_Code = ?");
            any.values << text;
        }
        // Barcodes have to match in full, unlike the name and FQuickNum below.
        any.sql += QStringLiteral(" or t2.FItemID in (select FItemID from t_ICItem_BarCode where FBarCode = ?)");
        any.values << text;
        const Condition name = contains(QStringLiteral("t2.FName"), text);
        const Condition quick = contains(QStringLiteral("t2.FQuickNum"), text);
        any.sql += QStringLiteral(" or ") + name.sql + QStringLiteral(" or ") + quick.sql;
        any.values += name.values + quick.values;
        where = any;
    } else if (m_lib.options().browser.plainSearch) {
        // Whatever the field, the short code may hold the text too; an empty
        // text finds the records with no value in a number or date field.
        where = m_kind != 0 && text.isEmpty() ? Condition{QStringLiteral("%1 is null").arg(column), {}}
                                              : match(column, text);
        // With an empty text this pattern fits each record whose FQuickNum is not null.
        const Condition quick = contains(QStringLiteral("t2.FQuickNum"), text);
        where.sql = where.sql + QStringLiteral(" or ") + quick.sql;
        where.values += quick.values;
    } else if (caption.contains(QStringLiteral("代码")) || caption.contains(QStringLiteral("名称"))) {
        where = match(column, text);
        const Condition quick = contains(QStringLiteral("t2.FQuickNum"), text);
        where.sql = where.sql + QStringLiteral(" or ") + quick.sql;
        where.values += quick.values;
    } else {
        where = match(column, text);
    }
    where.sql = QLatin1Char('(') + where.sql + QLatin1Char(')');

    if (m_itemClassId == Products) where &= GetBrandLimitSql(m_lib, false);
    // A null FDel counts as not deleted.
    if (!m_showDeleted) where &= Condition{QStringLiteral("coalesce(t2.FDel, 0) = 0"), {}};
    if (m_chkSelGroupDetail->isChecked()) {
        db::Recordset group;
        // For group "1" the first two characters of FNumber must be "1.", so "1.05" is in, while
        // "10.5" and the group's own code "1" are out. The code is bound twice, for the length and
        // for the comparison.
        group.Open(QStringLiteral("select FNumber from t_Item where FItemID = ?"), m_lib.connString, {m_groupId});
        if (!group.Eof()) {
            // Whole code segments: group "1" holds "1.x", never "10.x".
            const QString code = group["FNumber"].toString();
            where &= Condition{QStringLiteral("left(t2.FNumber, length(cast(? as varchar)) + 1) = cast(? as varchar) || '.'"),
                               {code, code}};
        }
    }
    return where;
}

void frmSearch::cmdQuery_Click()
{
    if (!m_loaded) Form_Load();
    if (m_cmbContext->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择搜索依据！"), ui::mb::Information);
        return;
    }
    try {
        // Filter and result are gathered in locals and reach the members only after the query
        // succeeded, so a failed search leaves an earlier result in place.
        std::shared_ptr<db::Recordset> rs;
        Condition filter;
        retryOnLock([&] {
            filter = buildFilter();
            if (filter.isEmpty()) return;
            ItemData data(m_lib);
            rs = data.GetItemDetail(m_itemClassId, true, filter, false, m_showStock, true);
        });
        if (filter.isEmpty() || !rs) return;
        m_filter = filter;
        m_result = rs;
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Runs for OK and cancel alike, so a cancelled choice is remembered too. The class is saved along
// with field and text because Form_Load accepts them only when it matches.
void frmSearch::done(int result)
{
    if (m_lib.options().browser.plainSearch) {
        QDialog::done(result);
        return;
    }
    saveSetting("Search.ItemClassID", QString::number(m_itemClassId));
    saveSetting("Search.Item", QString::number(m_cmbContext->currentIndex()));
    saveSetting("Search.Value", m_txtValue->text());
    QDialog::done(result);
}

}  // namespace zq::archive
