/*
 * Unpacks QVariants into objects, grids and texts. The other readers build on objectOf, which
 * tells a carried object from a plain value, and textTableOf takes its cells through textOf, so a
 * label inside a list yields its caption.
 */
#include "outside/args.h"

#include "ui/flexgrid.h"

#include <QMetaType>
#include <QObject>
#include <QSequentialIterable>

namespace zq::outside {

QObject *objectOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return nullptr;
    // A registered pointer to any QObject subclass passes this test, so the exact class need not
    // be known here.
    if (v.metaType().flags() & QMetaType::PointerToQObject)
        return *static_cast<QObject *const *>(v.constData());
    if (v.canConvert<QObject *>()) return v.value<QObject *>();
    return nullptr;
}

ui::FlexGrid *gridOf(const QVariant &v)
{
    QObject *o = objectOf(v);
    if (!o) return nullptr;
    if (auto *grid = qobject_cast<ui::FlexGrid *>(o)) return grid;
    // A bill control or a window passed in place of its grid.
    return o->findChild<ui::FlexGrid *>();
}

QString textOf(const QVariant &v)
{
    if (QObject *o = objectOf(v)) {
        // The first property that exists wins, even when its text is empty.
        for (const char *name : {"text", "Caption", "caption"}) {
            const QVariant t = o->property(name);
            if (t.isValid()) return t.toString();
        }
        return {};
    }
    if (!v.isValid() || v.isNull()) return {};
    return v.toString();
}

namespace {

bool isList(const QVariant &v)
{
    const int id = v.metaType().id();
    // Ruled out before the conversion test, so that a text stays one cell and is not taken apart
    // as a list.
    if (id == QMetaType::QString || id == QMetaType::QByteArray) return false;
    return v.canConvert<QVariantList>();
}

}  // namespace

QList<QStringList> textTableOf(const QVariant &v)
{
    QList<QStringList> rows;
    if (!v.isValid() || v.isNull()) return rows;
    if (!isList(v)) {
        rows.append(QStringList{textOf(v)});
        return rows;
    }
    QStringList flat;
    const QSequentialIterable items = v.value<QSequentialIterable>();
    for (const QVariant &item : items) {
        if (isList(item)) {
            QStringList row;
            const QSequentialIterable cells = item.value<QSequentialIterable>();
            for (const QVariant &cell : cells) row.append(textOf(cell));
            rows.append(row);
        } else {
            flat.append(textOf(item));
        }
    }
    // Loose texts in a mixed list become one row in front: a, [b, c], d gives [a, d] and then [b,
    // c].
    if (!flat.isEmpty()) rows.prepend(flat);
    return rows;
}

}  // namespace zq::outside
