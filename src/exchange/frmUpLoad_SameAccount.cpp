#include "exchange/frmUpLoad_SameAccount.h"

namespace zq::exchange {

frmUpLoad_SameAccount::frmUpLoad_SameAccount(QWidget *parent)
    : HeadOfficeExchange(QStringLiteral("上传离线Pos销售单"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad_SameAccount"));
}

}  // namespace zq::exchange
