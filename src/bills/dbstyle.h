#pragma once
// Transfer schemes (t_DbStyle): a named pair of stores, receiving and
// issuing, with the title a transfer shows while the scheme is chosen.
// Stores are kept by name.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zq::bills {

struct DbScheme {
    QString name;
    QString caption;    // empty when never set
    QString inStock;
    QString outStock;
    bool hasCaption = false;
    bool hasInStock = false;
    bool hasOutStock = false;
};

QList<DbScheme> readSchemes();
std::optional<DbScheme> readScheme(const QString &name);
bool schemeExists(const QString &name);
void addScheme(const QString &name);
void renameScheme(const QString &name, const QString &newName);
void deleteScheme(const QString &name);
enum class SchemeField { Caption, InStock, OutStock };
void setSchemeField(const QString &name, SchemeField field, const QString &value);
// Names of every store, by code.
QStringList storeNames();

}  // namespace zq::bills
