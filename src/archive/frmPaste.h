#pragma once
// "整类粘贴商品": copies the products of a copied group into the chosen group.

#include <QDialog>

class QLabel;
class QPushButton;

namespace zq::archive {

class Library;

class frmPaste : public QDialog {
    Q_OBJECT
public:
    explicit frmPaste(Library &library, QWidget *parent = nullptr);

    void init(int itemClassID, int &CopyItemID, int PasteItemID);
    QString copiedText() const;
    bool canPaste() const;

public slots:
    void cmdOK_Click();

private:
    Library &m_lib;
    int m_itemClassId = 0;
    int m_copyId = 0;
    int m_pasteId = 0;
    QLabel *lblCopy = nullptr;
    QPushButton *cmdOK = nullptr;
};

}  // namespace zq::archive
