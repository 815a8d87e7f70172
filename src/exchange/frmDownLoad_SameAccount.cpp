#include "exchange/frmDownLoad_SameAccount.h"

namespace zq::exchange {

frmDownLoad_SameAccount::frmDownLoad_SameAccount(QWidget *parent)
    : HeadOfficeExchange(QStringLiteral("下载离线销售档案资料"), parent)
{
    setObjectName(QStringLiteral("frmDownLoad_SameAccount"));
}

}  // namespace zq::exchange
