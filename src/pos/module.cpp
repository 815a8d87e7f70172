#include "pos/module.h"

#include "common/context.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "vb/vb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace zq::pos {

namespace {
QString &drawerDir()
{
    static QString dir;
    return dir;
}
}  // namespace

ModuleState &module()
{
    static ModuleState state;
    return state;
}

int GetUserID() { return module().userId; }
void SetUserID(int userId) { module().userId = userId; }
QString GetUserName() { return module().userName; }
void SetUserName(const QString &name) { module().userName = name; }
QString GetConnString() { return module().cnStr; }
void SetConnString(const QString &cn) { module().cnStr = cn; }

QString RoundFormat(const Currency &value, int formatDigits, int roundDigits)
{
    if (value.isZero()) return roundDigits == -1 ? QString() : QStringLiteral("0");
    Currency v = value;
    if (roundDigits >= 0) v = v.roundHalfAwayFromZero(std::min(roundDigits, 4));
    if (formatDigits <= 0) return v.roundHalfAwayFromZero(0).toString(0);
    QString text = v.toString(std::min(formatDigits, 4));
    if (formatDigits > 4) text += QString(formatDigits - 4, QLatin1Char('0'));
    return text;
}

bool CheckRight(const QString &rightId, bool raiseErr)
{
    // The refusal names the right, as the libraries' do.
    common::RightMessages refusal;
    refusal.missing = refusal.refused = QString::fromUtf8(common::kNamedNoRight);
    return common::CheckRight(GetConnString(), GetUserID(), rightId, raiseErr, refusal);
}

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey)
{
    common::SetGridFormat(grid, GetConnString(), formatKey);
}

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool doUpdate)
{
    common::SaveGridWidths(grid, GetConnString(), formatKey, doUpdate);
}

namespace {
// Blanks anywhere, then sign, digits and one point; the rest is dropped.
// Empty when no digit is readable.
QString leadingNumberText(const QString &text)
{
    QString digits;
    bool point = false, any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digits.isEmpty()) {
            digits += c;
            continue;
        }
        if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127) break;
        digits += c;
        any = true;
    }
    return any ? digits : QString();
}
}  // namespace

Currency leadingNumber(const QString &text)
{
    const QString digits = leadingNumberText(text);
    // Read as the text is being typed: the window refuses more decimals
    // than money keeps, or a figure past what an amount holds, naming the
    // box when it takes the figure; until then such a figure counts nothing.
    if (digits.isEmpty()) return {};
    try {
        return Currency::fromStringRounded(digits);
    } catch (const Error &) {
        return {};
    }
}

Decimal6 leadingDecimal6(const QString &text)
{
    const QString digits = leadingNumberText(text);
    return digits.isEmpty() ? Decimal6() : Decimal6::fromString(digits);
}

QString plainNumber(const Currency &value) { return value.toString(); }

QString componentDir()
{
    return drawerDir().isEmpty() ? QCoreApplication::applicationDirPath() : drawerDir();
}

void setComponentDir(const QString &dir) { drawerDir() = dir; }

bool startDrawerProgram()
{
    const QString program = componentDir() + QStringLiteral("/open.com");
    if (!QFileInfo::exists(program)) return false;
    if (!QProcess::startDetached(program, {}, componentDir()))
        raise(QStringLiteral("无法运行钱箱命令“%1”！").arg(program));
    return true;
}

}  // namespace zq::pos
