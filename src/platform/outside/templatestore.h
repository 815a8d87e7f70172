#pragma once
// The page templates of a kind as the template designer keeps them: their
// names, which one is selected, adding (a copy of the selected one with its
// objects), renaming and removing, and the objects of one template. Each
// change is one transaction, retried a few times on a lock.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zq::db {
class Connection;
}

namespace zq::outside {

struct TemplateName {
    int id = 0;
    QString name;
    bool selected = false;
};

// The kind's templates in the order they were made.
QList<TemplateName> templateNames(const QString &connString, int kind);

// Adds `name` to the kind as a copy of its selected template and that
// template's objects (a bare row when none is selected), unselected.
// Refuses an empty name or one the kind has. Returns the new FTDBillID.
int addTemplate(const QString &connString, int kind, const QString &name);
void renameTemplate(const QString &connString, int kind, const QString &name, const QString &newName);
// Removes the template and its objects.
void deleteTemplate(const QString &connString, int kind, const QString &name);
// Makes `name` the kind's only selected template, inside the caller's
// transaction.
void selectTemplate(db::Connection &cn, int kind, const QString &name);
void selectTemplate(const QString &connString, int kind, const QString &name);

// The object columns the designer edits, in TDBillDetail's order.
const QStringList &templateObjectColumns();
// One object: the values of templateObjectColumns() in order.
using TemplateObject = QVariantList;
QList<TemplateObject> templateObjects(const QString &connString, int templateId);
// Replaces every object of the template by `objects`, all or nothing.
void saveTemplateObjects(const QString &connString, int templateId, const QList<TemplateObject> &objects);
// The captions of the kind's variables, for binding a text object.
QStringList variableCaptions(const QString &connString, int kind);

}  // namespace zq::outside
