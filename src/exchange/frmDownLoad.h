#pragma once

#include "exchange/placeholder.h"

namespace zq::exchange {

class frmDownLoad : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmDownLoad(QWidget *parent = nullptr);
};

}  // namespace zq::exchange
