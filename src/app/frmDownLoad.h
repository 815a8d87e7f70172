#pragma once
// The exchange windows with the head office, shown modally from the main
// window: frmDownLoad (master data and dispatch bills from the head office;
// also at start and at exit while a head office is linked), frmUpLoad (the
// store's bills to the head office) and the offline counter's pair
// frmDownLoad_SameAccount / frmUpLoad_SameAccount.
//
// The exchange itself is not built yet. Until it is, each window says so
// plainly when it opens (the not-available error of module1.h, saying that
// nothing was sent or received) and closes: nothing may look like an
// exchange that took place.

#include <QDialog>
#include <QString>

class QLabel;

namespace zq::app {

class HeadOfficeExchange : public QDialog {
    Q_OBJECT
protected:
    HeadOfficeExchange(const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();

    QLabel *lblTip = nullptr;
    bool m_loaded = false;
};

class frmDownLoad : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmDownLoad(QWidget *parent = nullptr);
};

class frmUpLoad : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmUpLoad(QWidget *parent = nullptr);
};

class frmDownLoad_SameAccount : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmDownLoad_SameAccount(QWidget *parent = nullptr);
};

class frmUpLoad_SameAccount : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmUpLoad_SameAccount(QWidget *parent = nullptr);
};

}  // namespace zq::app
