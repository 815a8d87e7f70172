#pragma once

#include "exchange/placeholder.h"

namespace zq::exchange {

class frmDownLoad_SameAccount : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmDownLoad_SameAccount(QWidget *parent = nullptr);
};

}  // namespace zq::exchange
