#pragma once
// "复制商品": copies the products of a copied product group into another
// group, taking characters off the front of the names and putting a text in
// front of them. The archive browser remembers the source group (its
// "整类复制商品" tool), calls init with it and the selected target group and
// shows the dialog modally.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::archive {

class Library;

class frmPaste : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
public:
    explicit frmPaste(Library &library, QWidget *parent = nullptr);
    explicit frmPaste(QWidget *parent = nullptr);

    Q_INVOKABLE void init(int itemClassID, int CopyItemID, int PasteItemID);
    bool Isok() const { return m_isOk; }
    // How many products the last copy made.
    int copiedCount() const { return m_copied; }

    // The leading number of a text ("3ab" 3, "" and "ab" 0).
    static int leadingNumber(const QString &text);
    // ",A,B": the user-defined and price fields of products.
    static QString selfDefineFields(const QString &connString);

    void Form_Load();
    void cmdCopy_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Library &m_lib;
    int m_itemClassId = 0;
    int m_copyId = 0;
    int m_pasteId = 0;
    bool m_loaded = false;
    bool m_isOk = false;
    int m_copied = 0;

    QLineEdit *txtCopyItem = nullptr;
    QLineEdit *txtOldBegChar = nullptr;
    QLineEdit *txtNewBegChar = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *cmdExit = nullptr;
};

}  // namespace zq::archive
