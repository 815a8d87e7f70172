/*
 * Keeps one archive::Library for the whole product library and passes the account, user and rights
 * calls through to it. The style-number switches are read from t_systemprofile; their forms
 * without a connection open one on the stored connection string, so SetConnString has to run
 * first. The decimal helpers work on their text alone.
 */
#include "products/module.h"

#include "archive_garment/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QRegularExpression>

namespace zq::products {

namespace {

// A missing row and an empty value both give an empty string, so the callers' comparison with "1"
// reads either as switched off.
QString profileValue(db::Connection &cn, const QString &key)
{
    QString value;
    retryOnLock([&] {
        auto rs = cn.OpenRecordset(QStringLiteral("select FValue from t_systemprofile where FKey = ?"), {key});
        value = rs->Eof() ? QString() : rs->Fields(QStringLiteral("FValue")).toString().trimmed();
    });
    return value;
}

}  // namespace

archive::Options productOptions()
{
    // Settings not assigned below keep their garment values, so a change to garmentOptions reaches
    // products too.
    archive::Options o = garment::garmentOptions();
    o.numbering.firstChildSegment = QStringLiteral("0001");
    o.askToShiftTakenCode = true;
    o.shiftTakenCodeOnModify = false;
    o.goneOnModify = QStringLiteral("数据已经被删除!");
    // Text that is no number stores 0, no date stores NULL.
    o.refuseBadValues = false;
    return o;
}

archive::Library &productLibrary()
{
    // The initializer runs once, on the first call, so the garment flag is set before a caller can
    // see the library.
    static archive::Library &library = []() -> archive::Library & {
        static archive::Library lib(productOptions());
        // Products carry size groups as in the garment edition.
        lib.garment = true;
        return lib;
    }();
    return library;
}

void SetConnString(const QString &connString) { productLibrary().connString = connString; }
QString GetConnString() { return productLibrary().connString; }
void SetUserID(int userId) { productLibrary().userId = userId; }
int GetUserID() { return productLibrary().userId; }

void TurnOffIme() { archive::Library::TurnOffIme(); }

bool CheckRight(const QString &code, bool raise) { return productLibrary().CheckRight(code, raise); }

bool RefreshPurPriceRight()
{
    archive::Library &lib = productLibrary();
    // CanViewPurPrice returns this stored answer without asking again, so refresh it after the
    // user or account changes.
    lib.purchasePriceVisible = lib.CheckRight(QStringLiteral("702"), false);
    return lib.purchasePriceVisible;
}

bool CanViewPurPrice() { return productLibrary().purchasePriceVisible; }

bool IsAutoProductNo()
{
    db::Connection cn(GetConnString());
    return profileValue(cn, QStringLiteral("AutoProductNo")) == QLatin1String("1");
}

bool IsProductNoAlone(db::Connection &connection)
{
    return profileValue(connection, QStringLiteral("ProductNoAlone")) == QLatin1String("1");
}

bool IsProductNoAlone()
{
    db::Connection cn(GetConnString());
    return IsProductNoAlone(cn);
}

QString leadingDecimal(const QString &text)
{
    // The match stops at the first character that cannot continue the number: "-.5kg" gives "-.5"
    // and "1e3" gives "1".
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("0");
}

QString exactDecimal(const QString &text)
{
    // Anchored at both ends, so "1e3" gives an empty string while " 12. " gives "12.".
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace zq::products
