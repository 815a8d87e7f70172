#pragma once
// "垃圾桶": the records of a class that were put into the recycle bin, and
// putting them back.

#include <QDialog>

namespace zq::ui { class FlexGrid; }

namespace zq::archive {

class Library;

class frmDustBin : public QDialog {
    Q_OBJECT
public:
    explicit frmDustBin(Library &library, QWidget *parent = nullptr);

    void init(int itemClassID);
    ui::FlexGrid *grid() const { return Flex; }

public slots:
    // Puts the chosen record back into use.
    void cmdRestore_Click();

private:
    void fill();

    Library &m_lib;
    int m_itemClassId = 0;
    ui::FlexGrid *Flex = nullptr;
};

}  // namespace zq::archive
