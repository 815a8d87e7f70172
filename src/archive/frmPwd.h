#pragma once
// Asks for a pass code and tells whether it matches the one kept (as a
// salted hash) in t_SystemProfile under its key: the store's under
// "sbjkkc"; the stock-management reports' under "mlbpwd".

#include "archive/library.h"

#include <QDialog>

class QLineEdit;

namespace zq::archive {

class frmPwd : public QDialog {
    Q_OBJECT
public:
    explicit frmPwd(Library &library = commonLibrary(), QWidget *parent = nullptr);
    // The prompt of another key on its own connection string.
    frmPwd(const QString &connString, const QString &key, const QString &okCaption, QWidget *parent = nullptr);

    bool Isok() const { return m_isOk; }
    QLineEdit *passwordBox() const { return m_txtPwd; }
    // The "确定" button and Enter: checks and closes; an error keeps it open.
    void confirm();

    // Keeps a new pass code (hashed) for the account set.
    static void StorePassCode(const QString &connString, const QString &plain,
                              const QString &key = QStringLiteral("sbjkkc"));
    // Whether `plain` is the account set's pass code; no pass code kept refuses all.
    static bool CheckPassCode(const QString &connString, const QString &plain,
                              const QString &key = QStringLiteral("sbjkkc"));

private:
    void build(const QString &okCaption);

    Library *m_lib = nullptr;   // its connection string read at each check
    QString m_connString;
    QString m_key = QStringLiteral("sbjkkc");
    QLineEdit *m_txtPwd;
    bool m_isOk = false;
};

}  // namespace zq::archive
