/*
 * Reads the accounting settings, the user's rights and the user's store from the database, and
 * hands grid, settings and login work to shared helpers. Database answers depend on m_connString,
 * and those about the user on m_userId too, so the host has to set both before asking. Answers are
 * fetched again on each call except the cost style, which stays in m_costStyle until reset(). The
 * store routines all start from common::boundStore, so what a dialog offers and what a query
 * filters by follow the same binding.
 */
#include "reportframe/module.h"

#include "com/registry.h"
#include "common/context.h"
#include "common/gridformat.h"
#include "common/storebinding.h"
#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"

#include <QComboBox>
#include <algorithm>

namespace zq::reportframe {

// The setting is stored as text, so it is trimmed, parsed and rounded: " 12.0 " gives 12. A
// missing key and text that is no number both give 0.
int ReportModule::profileNumber(const char *key) const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where FKey = ?"), m_connString,
            {QString::fromLatin1(key)});
    if (rs.Eof()) return 0;
    return int(qRound(rs["FValue"].toString().trimmed().toDouble()));
}

int ReportModule::GetCurYear() const { return profileNumber("CurrentYear"); }
int ReportModule::GetCurPeriod() const { return profileNumber("CurrentPeriod"); }

// Counts products, not marks: one product marked three times adds 1.
int ReportModule::productsWaitingForCost() const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select count(distinct FItemID) from t_icitem_cost_wait"), m_connString);
    return rs.Eof() ? 0 : rs.Fields()[0].Value().toInt();
}

// A year and period that form no date, such as 0 and 0 from missing settings, fall back to the
// current calendar month up to today.
DateRange openMonthRange(int year, int period)
{
    const QDate today = QDate::currentDate();
    const QDate first(year, period, 1);
    if (!first.isValid()) return {QDate(today.year(), today.month(), 1), today};
    // The last day is found by stepping a month on and a day back: 2024-02-01, 2024-03-01,
    // 2024-02-29. For December 2024 the range ends on 2024-12-31 when today is the 5th, but on
    // 2025-01-10 once that is today.
    return {first, std::max(today, first.addMonths(1).addDays(-1))};
}

// The stored value counts from 0 and the result from 1, so a stored 1 gives 2 and a missing row
// gives 1. That leaves 0 free to mean "not read yet".
int ReportModule::GetCostStyle()
{
    if (m_costStyle != 0) return m_costStyle;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'coststyle'"), m_connString);
    m_costStyle = rs.Eof() ? 1 : int(qRound(rs["FValue"].toString().trimmed().toDouble())) + 1;
    return m_costStyle;
}

QString ReportModule::GetUserStockName() const { return common::boundStore(m_connString, m_userId).name; }

bool ReportModule::CheckRight(const QString &code, bool raise) const
{
    return common::CheckRight(m_connString, m_userId, code, raise, common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)});
}

bool ReportModule::CanSeePurPrice() const { return CheckRight(m_options.purPriceRight, false); }

bool ReportModule::CheckPassword() const
{
    auto login = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
    return com::call(login.get(), QStringLiteral("CheckPwd"), {m_connString, m_userId}).toBool();
}

void ReportModule::ShowPageSet(ui::FlexGrid *grid, int cols, const QString &formatKey, const QString &title,
                               bool onlyFont)
{
    // Raises on a refusal, so no setup dialog opens and the grid keeps its format.
    if (!m_options.pageSetRight.isEmpty()) CheckRight(m_options.pageSetRight);
    if (onlyFont)
        common::ShowPageSet_OnlyFont(m_connString, formatKey, title);
    else
        common::ShowPageSet(grid, m_connString, cols, formatKey, true);
    // Has to follow the dialog, since it reads back the format saved under the same key.
    SetGridFormat(grid, formatKey, onlyFont);
}

void ReportModule::SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool doUpdate) const
{
    common::SaveGridWidths(grid, m_connString, formatKey, doUpdate);
}

void ReportModule::SetGridFormat(ui::FlexGrid *grid, const QString &formatKey, bool onlyFont) const
{
    common::SetGridFormat(grid, m_connString, formatKey, onlyFont);
}

void ReportModule::ExportGrid(ui::FlexGrid *grid, const QString &title) const { common::ExportGrid(grid, title); }

int ReportModule::GetSizeColWidth() const
{
    if (!m_options.sizeWidthFromSetting) return m_options.fixedSizeWidth;
    const QString text = settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                              QStringLiteral("SizeColWidth"), QStringLiteral("500"));
    bool ok = false;
    const double width = text.trimmed().toDouble(&ok);
    // A missing setting has already become "500" above; fixedSizeWidth steps in for text that is
    // no number. "480.6" gives 481.
    return ok ? int(qRound(width)) : m_options.fixedSizeWidth;
}

QStringList ReportModule::storeChoices(const QString &allStores) const
{
    const QString bound = GetUserStockName();
    if (!bound.isEmpty()) return {bound};
    QStringList names{allStores};
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName from t_Stock order by FNumber"), m_connString);
    for (; !rs.Eof(); rs.MoveNext()) names << rs["FName"].toString();
    return names;
}

void ReportModule::offerStores(QComboBox *box, const QString &allStores) const
{
    const QStringList choices = storeChoices(allStores);
    box->addItems(choices);
    // An unbound user's box keeps whatever editable state its dialog gave it.
    if (!GetUserStockName().isEmpty()) box->setEditable(false);
}

QVariant ReportModule::storeFilter(const QString &name, const QString &allStores) const
{
    // A bound user's store is his whatever is named (a store that has gone
    // binds nothing).
    const common::BoundStore bound = common::boundStore(m_connString, m_userId);
    // Tests for null, not for empty, so a bound store with a blank name still limits the query.
    if (!bound.name.isNull()) return bound.id;
    if (name.isEmpty() || name == allStores) return QVariant();
    db::Recordset rs;
    rs.Open(QStringLiteral("select coalesce((select s.FItemID from t_Stock s where s.FName = ? "
                           "order by s.FNumber limit 1), -1) as FStockID"),
            m_connString, {name});
    // Needs no Eof test: the coalesce around the subselect yields one row even when no store
    // matches. Of several stores sharing a name, the lowest FNumber wins.
    return rs["FStockID"].Value();
}

// Builds its key the same way as keepCriteria; change one without the other and remembered choices
// are no longer found.
QString ReportModule::criteriaSetting(const QString &dialog, const char *suffix, const QString &dflt,
                                      const QString &section) const
{
    return settings::GetSetting(m_options.settingsApp, section, dialog + QLatin1Char('.') + QLatin1String(suffix),
                                dflt);
}

void ReportModule::keepCriteria(const QString &dialog, const char *suffix, const QString &value,
                                const QString &section) const
{
    settings::SaveSetting(m_options.settingsApp, section, dialog + QLatin1Char('.') + QLatin1String(suffix), value);
}

QString RepeatString(const QString &text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString shortDate(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
// Reads back what shortDate writes; other text gives an invalid QDate, which the caller has to
// test for.
QDate dateOfText(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")); }

}  // namespace zq::reportframe
