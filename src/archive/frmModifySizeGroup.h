#pragma once
// Moving a product to another size group: every old size is mapped to a
// size of the new group. SizeRelation() holds FOldItemID -> FNewItemID.

#include "archive/library.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <memory>

namespace zq::db { class Recordset; }
namespace zq::ui { class FlexGrid; }

namespace zq::archive {

class frmModifySizeGroup : public QDialog {
    Q_OBJECT
public:
    explicit frmModifySizeGroup(Library &library = commonLibrary(), QWidget *parent = nullptr);
    ~frmModifySizeGroup() override;

    void init(int oldGroupId, const QString &oldGroupName, QString &newGroupName);
    std::shared_ptr<db::Recordset> SizeRelation() const { return m_relation; }
    bool Isok() const { return m_isOk; }

    ui::FlexGrid *grid() const { return m_flex; }
    // Chooses a new size for a row as the drop-down does.
    void choose(int row, const QString &newSizeName);
    // The OK button; false when a row still lacks its new size.
    bool confirm();

private:
    Library &m_lib;
    ui::FlexGrid *m_flex;
    QList<QPair<int, QString>> m_newSizes;
    std::shared_ptr<db::Recordset> m_relation;
    bool m_isOk = false;
};

}  // namespace zq::archive
