#include "common/servertrustprompt.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/localserver.h"
#include "db/servertrust.h"
#include "outside/getip.h"
#include "ui/msgbox.h"

namespace zq::common {

namespace {

// The fingerprint in two lines, easier to compare by eye.
QString shownFingerprint(const QSslCertificate &c)
{
    const QString f = db::fingerprint(c);
    return f.left(47) + QLatin1Char('\n') + f.mid(48);
}

}  // namespace

bool trustServerRoot(const QString &server, const QString &rootFile)
{
    // Under the address the connections use: a host name goes as its address.
    const db::ServerAddress a = database::ServerLogin{outside::GetIp().ReplaceIp(server), {}, {}}.address();
    if (a.viaSocket()) return true;
    // And under the name as set, which the upload window connects to when
    // it holds no ":"; a root registered there already is replaced only by
    // a root file, as under the address.
    const db::ServerAddress asSet = database::ServerLogin{server, {}, {}}.address();
    const auto trust = [&](const QSslCertificate &root, bool fromFile) {
        db::trustRoot(a, root);
        if (db::trustedRootFile(asSet) != db::trustedRootFile(a) && (fromFile || db::trustedRoot(asSet).isNull()))
            db::trustRoot(asSet, root);
    };
    const QString name = a.displayName();
    const QString file = rootFile;
    if (!file.isEmpty()) {
        const QSslCertificate root = db::readRootFile(file);
        // A server that answers must show a certificate that root signed.
        bool signedByRoot = true;
        try {
            db::serverChain(a, root, &signedByRoot);
        } catch (const zq::Error &) {
            // Not reachable now: the copied file is what the user trusts.
        }
        if (!signedByRoot) {
            ui::MsgBox(QStringLiteral("服务器“%1”出示的证书不是由文件“%2”中的根证书签发的，没有注册。\n"
                                      "请确认服务器地址，并从该服务器电脑复制根证书文件。")
                           .arg(name, file),
                       ui::mb::Exclamation);
            return false;
        }
        trust(root, true);
        return true;
    }
    const QSslCertificate known = db::trustedRoot(a);
    if (!known.isNull()) {
        // A registered server keeps its root: whatever else it shows now is
        // refused, and no answer to a question replaces it (a machine that
        // took its address would only need one 是). A new root comes only
        // as the file copied from the server PC.
        bool signedByKnown = false;
        db::serverChain(a, known, &signedByKnown);
        if (signedByKnown) {
            trust(known, false);
            return true;
        }
        ui::MsgBox(QStringLiteral("服务器“%1”出示的证书与本机登记的根证书不符，已拒绝，没有注册，也没有向它发送密码。\n"
                                  "可能有别的电脑占用了这台服务器的地址。若服务器确实更换了证书，请从服务器电脑复制它的"
                                  "门店根证书文件（zq_root.crt），在“注册服务器”的“根证书文件”中选择它。")
                       .arg(name),
                   ui::mb::Exclamation);
        return false;
    }
    const QSslCertificate root = db::rootOf(db::serverChain(a));
    bool signedByRoot = false;
    if (!root.isNull()) db::serverChain(a, root, &signedByRoot);
    if (!signedByRoot) {
        ui::MsgBox(QStringLiteral("服务器“%1”出示的证书不是由商店的根证书签发的，没有注册。\n"
                                  "请让管理服务器电脑的人员开放服务器的网络连接，或选择它的门店根证书文件（zq_root.crt）。")
                       .arg(name),
                   ui::mb::Exclamation);
        return false;
    }
    // Only a server this PC never registered is taken by its fingerprint.
    const QString prompt =
        QStringLiteral("本机第一次注册服务器“%1”。它的根证书指纹（SHA-256）是：\n\n%2\n\n"
                       "请与管理服务器电脑的人员提供的指纹逐字核对。\n一致才选“是”，信任这台服务器。");
    if (ui::MsgBox(prompt.arg(name, shownFingerprint(root)), ui::mb::YesNo + ui::mb::Exclamation + ui::mb::DefaultButton2)
        != ui::mb::Yes)
        return false;
    trust(root, false);
    return true;
}

}  // namespace zq::common
