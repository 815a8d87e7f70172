/*
 * Small helpers for the browser's sources: grid layout constants, messages for refused commands,
 * settings kept under one application and section, and two readers of database values. The value
 * readers take a null first, then Currency, and only then fall back on the variant's own
 * conversions.
 */
#pragma once
// What the archive browser's source files share.

#include "core/currency.h"
#include "settings/settings.h"
#include "vb/vb.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zq::archive::browser {

inline const QString DefaultValue = QStringLiteral("DefaultValue");
constexpr qint64 White = 0xFFFFFF, EditRowColor = 0xFFF4F0, PickedColor = 0xCFF8DD;
// Rows 0 and 1 of the grid hold no record. A row minus this constant is the record's index in a
// list: row 5 is record 3.
constexpr int FirstRecordRow = 2;
constexpr int ShiftClass = 26;

// Commands that need a user who came in through the archive maintenance.
inline bool needsUser(const QString &key)
{
    static const QStringList keys = {QStringLiteral("new"),    QStringLiteral("modify"), QStringLiteral("delete"),
                                     QStringLiteral("update"), QStringLiteral("paste"),  QStringLiteral("edit")};
    return keys.contains(key);
}

// Names the main window's way to the class's own archive window.
inline QString noUserMessage(int itemClass)
{
    return QStringLiteral("此处禁止执行该操作,请从“基础资料 → %1”进入！")
        .arg(itemClass == 4 ? QStringLiteral("商品档案") : QStringLiteral("辅助资料"));
}
inline const QString NoRecordMessage = QStringLiteral("请先选定一条记录！");

inline QString settingText(const QString &key, const QString &dflt)
{
    return settings::GetSetting(QStringLiteral("ZqSyJxc"), DefaultValue, key, dflt);
}

inline void saveSettingText(const QString &key, const QString &value)
{
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), DefaultValue, key, value);
}

inline QString valueText(const QVariant &v)
{
    if (vb::isNull(v)) return {};
    // Currency is a custom type with its own text form, so it is matched by type id before the
    // built-in types.
    if (v.userType() == qMetaTypeId<Currency>()) return v.value<Currency>().toString();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

inline bool isZeroOrNull(const QVariant &v)
{
    if (vb::isNull(v)) return true;
    if (v.userType() == qMetaTypeId<Currency>()) return v.value<Currency>() == Currency();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok && d == 0;
}

}  // namespace zq::archive::browser
