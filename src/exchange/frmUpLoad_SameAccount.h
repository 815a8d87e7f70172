#pragma once

#include "exchange/placeholder.h"

namespace zq::exchange {

class frmUpLoad_SameAccount : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmUpLoad_SameAccount(QWidget *parent = nullptr);
};

}  // namespace zq::exchange
