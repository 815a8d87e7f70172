#include "exchange/frmDownLoad.h"

namespace zq::exchange {

frmDownLoad::frmDownLoad(QWidget *parent) : HeadOfficeExchange(QStringLiteral("下载配货单"), parent)
{
    setObjectName(QStringLiteral("frmDownLoad"));
}

}  // namespace zq::exchange
