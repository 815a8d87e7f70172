#pragma once
// Asks for the store's pass code and tells whether it matches the one kept
// (as a salted hash) in t_SystemProfile under "sbjkkc".

#include "archive/library.h"

#include <QDialog>

class QLineEdit;

namespace zq::archive {

class frmPwd : public QDialog {
    Q_OBJECT
public:
    explicit frmPwd(Library &library = commonLibrary(), QWidget *parent = nullptr);

    bool Isok() const { return m_isOk; }
    QLineEdit *passwordBox() const { return m_txtPwd; }
    // The "确定" button and Enter: checks and closes; an error keeps it open.
    void confirm();

    // Keeps a new pass code (hashed) for the account set.
    static void StorePassCode(const QString &connString, const QString &plain);
    // Whether `plain` is the account set's pass code; no pass code kept refuses all.
    static bool CheckPassCode(const QString &connString, const QString &plain);

private:
    Library &m_lib;
    QLineEdit *m_txtPwd;
    bool m_isOk = false;
};

}  // namespace zq::archive
