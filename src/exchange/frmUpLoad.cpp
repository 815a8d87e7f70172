#include "exchange/frmUpLoad.h"

namespace zq::exchange {

frmUpLoad::frmUpLoad(QWidget *parent) : HeadOfficeExchange(QStringLiteral("上传Pos单"), parent)
{
    setObjectName(QStringLiteral("frmUpLoad"));
}

}  // namespace zq::exchange
