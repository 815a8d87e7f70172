#include "archive/frmModifySizeGroup.h"

#include "core/error.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::archive {

frmModifySizeGroup::frmModifySizeGroup(Library &library, QWidget *parent)
    : QDialog(parent), m_lib(library), m_flex(new ui::FlexGrid(this))
{
    setWindowTitle(QStringLiteral("修改尺码组"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *warn = new QLabel(QStringLiteral("强烈建议不要随便更改尺码组！"));
    warn->setStyleSheet(QStringLiteral("color: darkred; font-family: 楷体_GB2312; font-size: 10.5pt"));
    auto *hint = new QLabel(QStringLiteral("在修改单个货号的尺码组时，必须指定旧尺码与新尺码的一一对应关系！"));
    hint->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(warn);
    layout->addWidget(hint);
    layout->addWidget(m_flex);
    auto *buttons = new QHBoxLayout;
    auto *cmdSave = new QPushButton(QStringLiteral("确定(&O)"));
    auto *cmdExit = new QPushButton(QStringLiteral("取消(&C)"));
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        m_isOk = false;
        reject();
    });
    m_flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) {
        if (col != 1) cancel = true;
    });
}

frmModifySizeGroup::~frmModifySizeGroup() = default;

void frmModifySizeGroup::init(int oldGroupId, const QString &oldGroupName, QString &newGroupName)
{
    try {
        m_flex->setRows(1);
        m_flex->setCols(4);
        m_flex->setFixedRows(1);
        m_flex->setFixedCols(0);
        m_flex->setColHidden(2, true);
        m_flex->setColHidden(3, true);
        m_flex->setTextMatrix(0, 0, QStringLiteral("旧尺码组(") + oldGroupName + QLatin1Char(')'));
        m_flex->setTextMatrix(0, 1, QStringLiteral("新尺码组(") + newGroupName + QLatin1Char(')'));
        m_flex->setColWidth(0, 1890);
        m_flex->setColWidth(1, 2010);
        m_flex->setColAlignment(-1, ui::FlexGrid::AlignCenterCenter);
        db::Recordset g;
        g.Open(QStringLiteral("select FItemID from t_Item where FItemClassID = 15 and FName = ? limit 1"),
               m_lib.connString, {newGroupName});
        const int newGroupId = g.Eof() ? 0 : g.value(0).toInt();
        db::Recordset rs;
        rs.Open(QStringLiteral("select FParentID, FItemID, FName from t_Size where FParentID in (?, ?) "
                               "order by FParentID, FNumber"),
                m_lib.connString, {oldGroupId, newGroupId});
        QStringList names;
        for (; !rs.Eof(); rs.MoveNext()) {
            const int parent = rs.value(0).toInt();
            if (parent == oldGroupId) {
                const int r = m_flex->Rows();
                m_flex->setRows(r + 1);
                m_flex->setTextMatrix(r, 0, rs.value(2).toString());
                m_flex->setTextMatrix(r, 2, rs.value(1).toString());
            } else {
                m_newSizes.append({rs.value(1).toInt(), rs.value(2).toString()});
                names << rs.value(2).toString();
            }
        }
        m_flex->setColComboList(1, names.join(QLatin1Char('|')));
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmModifySizeGroup::choose(int row, const QString &newSizeName)
{
    m_flex->setTextMatrix(row, 1, newSizeName);
    m_flex->setTextMatrix(row, 3, QString());
    for (const auto &s : std::as_const(m_newSizes)) {
        if (s.second == newSizeName) {
            m_flex->setTextMatrix(row, 3, QString::number(s.first));
            break;
        }
    }
}

bool frmModifySizeGroup::confirm()
{
    for (int r = 1; r < m_flex->Rows(); ++r) {
        // A size the new group does not have (or none) is never handed back.
        if (m_flex->TextMatrix(r, 1).isEmpty() || m_flex->TextMatrix(r, 3).toInt() <= 0) {
            ui::MsgBox(QStringLiteral("请指定旧尺码“") + m_flex->TextMatrix(r, 0) + QStringLiteral("”对应的新尺码！"),
                       ui::mb::Information);
            m_flex->Select(r, 1);
            m_flex->ShowCell(r, 1);
            return false;
        }
    }
    auto rs = std::make_shared<db::Recordset>();
    rs->Fields().Append(QStringLiteral("FOldItemID"), db::DataType::Integer);
    rs->Fields().Append(QStringLiteral("FNewItemID"), db::DataType::Integer);
    rs->Open();
    for (int r = 1; r < m_flex->Rows(); ++r) {
        rs->AddNew();
        rs->setValue(QStringLiteral("FOldItemID"), m_flex->TextMatrix(r, 2).toInt());
        rs->setValue(QStringLiteral("FNewItemID"), m_flex->TextMatrix(r, 3).toInt());
        rs->Update();
    }
    if (rs->RecordCount() > 0) rs->MoveFirst();
    m_relation = rs;
    m_isOk = true;
    return true;
}

}  // namespace zq::archive
