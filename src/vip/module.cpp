/*
 * Keeps the connection string and user the library works with, and wraps the common routines so
 * that callers need not pass them. The setters must run before anything that queries, as each
 * wrapper reads the state at the moment of its call. The rest turns typed text into numbers and
 * stored values into display text.
 */
#include "vip/module.h"

#include "common/context.h"
#include "common/exactnumber.h"
#include "common/gridformat.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "vb/vb.h"

#include <QDate>
#include <QFocusEvent>

namespace zq::vip {

namespace {

struct VipModuleState {
    QString connString;
    int userId = 0;
    QString userName;
};

// Created on first use and shared by the whole library; a new connection string takes effect from
// the next call on.
VipModuleState &vipState()
{
    static VipModuleState s;
    return s;
}

// Both refusal messages are the same text, the one that names the right.
common::RightMessages vipRefusal() { return common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)}; }

}  // namespace

QString GetConnString() { return vipState().connString; }
void SetConnString(const QString &connString) { vipState().connString = connString; }
int GetUserID() { return vipState().userId; }
void SetUserID(int userId) { vipState().userId = userId; }
QString GetUserName() { return vipState().userName; }
void SetUserName(const QString &userName) { vipState().userName = userName; }

bool IsManager() { return common::isManager(GetConnString(), GetUserID()); }

// Checks the stored user; CheckRightOf does the work for either case.
bool CheckRight(const QString &code, bool raise) { return CheckRightOf(GetConnString(), GetUserID(), code, raise); }

bool CheckRightOf(const QString &connString, int userId, const QString &code, bool raise)
{
    return common::CheckRight(connString, userId, code, raise, vipRefusal());
}

QDateTime GetServerTime() { return common::GetServerTime(GetConnString()); }

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey)
{
    common::SetGridFormat(grid, GetConnString(), formatKey);
}

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update)
{
    common::SaveGridWidths(grid, GetConnString(), formatKey, update);
}

void ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout)
{
    common::ShowPageSet(grid, GetConnString(), colCount, formatKey, keepPageLayout);
}

void ExportGrid(ui::FlexGrid *grid, const QString &title) { common::ExportGrid(grid, title); }

// Never returns a default: text that is no number throws, so callers may use the result directly.
Currency requireNumber(const QString &text, const QString &caption)
{
    const auto value = common::parseExactNumber(text);
    if (!value) raise(QStringLiteral("“%1”非法的数字格式！").arg(caption));
    return *value;
}

double leadingNumber(const QString &text) { return vb::Val(text); }

// The type is tested first because the cast to QFocusEvent is valid only for focus events.
bool leftByUser(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime t = value.toDateTime();
        // Midnight counts as no time: 2024-05-01 00:00:00 shows as 2024-05-01, while 09:30:00 on
        // that day shows in full.
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Currency and Decimal6 are not built-in QVariant types, so they are recognised by their
    // registered type and give their own text.
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toString();
    if (value.metaType() == QMetaType::fromType<Decimal6>()) return value.value<Decimal6>().toString();
    return value.toString();
}

}  // namespace zq::vip
