#pragma once
// Making the short codes of the whole archive again: every record of every
// class table (but the price styles and the accounts) and every product.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace zq::db { class Connection; }

namespace zq::archive {

// What a run reports as it goes; any member may be left empty.
struct GenPinyinProgress {
    std::function<void(const QString &tip)> tip;  // the stage being worked on
    std::function<void(int maximum)> start;       // a stage of `maximum` steps begins
    std::function<void()> step;                   // one record done
};

// Recomputes FQuickNum and FQuickNum_Wb of every record from its name (of
// every product from its name, model and short-code user fields), one
// statement per record and no transaction: what is written stays written.
// A statement cancelled by the time-out is passed over (that record keeps
// its codes); any other failure ends the run with its zq::Error.
void regenerateShortCodes(const QString &connectionString, const GenPinyinProgress &progress = {});

// The product columns whose text, joined in this order, makes a product's
// short codes: name, model and the short-code user fields listed for
// products (a listed field without its column fails the statement).
QStringList productShortCodeColumns(db::Connection &cn);
// Recomputes the short codes of the listed products on the caller's
// connection (and so inside its transaction).
void refreshProductShortCodes(db::Connection &cn, const QVariantList &ids);

}  // namespace zq::archive
