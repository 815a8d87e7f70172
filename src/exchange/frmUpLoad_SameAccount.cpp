#include "exchange/frmUpLoad_SameAccount.h"

#include "core/error.h"

namespace zq::exchange {

frmUpLoad_SameAccount::frmUpLoad_SameAccount(QWidget *parent)
    : OfflineLinkWindow(OfflineDirection::Upload, QStringLiteral("上传销售单"), QStringLiteral("接收帐套："),
                        QStringLiteral("开始上传(&O)"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad_SameAccount"));
}

void frmUpLoad_SameAccount::runWith(const QString &)
{
    // Nothing is sent until the upload is built: said plainly, so nothing
    // looks sent.
    throw Error(err::ComponentMissing, QStringLiteral("功能“上传销售单”尚未提供（component not available）。没有上传任何单据。"));
}

}  // namespace zq::exchange
