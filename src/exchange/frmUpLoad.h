#pragma once

#include "exchange/placeholder.h"

namespace zq::exchange {

class frmUpLoad : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmUpLoad(QWidget *parent = nullptr);
};

}  // namespace zq::exchange
