/*
 * Opens the record card to add or change a record, or saves a new one with no card shown. Before
 * building a card, picker or ItemData, each entry member writes the caller's connection string
 * into the shared Library, because those objects are built on it. NewItem and ModifyItem fill a
 * frmItem, pass it through runCard and keep its Isok for the caller to read afterwards.
 * AutoSaveItem goes straight to ItemData and answers with the new id instead.
 */
#include "archive/itementry.h"

#include "archive/frmItem.h"
#include "archive/frmMoveGroup.h"
#include "archive/itemdata.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <limits>

namespace zq::archive {

namespace {

CardRunner &runner()
{
    static CardRunner r;
    return r;
}

// prepare() runs before either path, so a replacement runner gets the card in the same state as
// exec() would.
void runCard(frmItem &card)
{
    card.prepare();
    if (runner()) runner()(card);
    else card.exec();
}

// Raises overflow (error 6) for an id outside the short range: 32767 passes, 32768 does not.
// Callers convert before they write to the library, so a refused id leaves its state untouched.
short classAsShort(int cls)
{
    if (cls < std::numeric_limits<short>::min() || cls > std::numeric_limits<short>::max())
        throw Error(6, QStringLiteral("溢出"), DbErrorKind::Other);
    return short(cls);
}

}  // namespace

void setCardRunner(CardRunner r)
{
    runner() = std::move(r);
}

NewItemEntry::NewItemEntry(Library &library, QObject *parent) : QObject(parent), m_lib(library) {}

void NewItemEntry::SetNewItem_ParentName(int New_ItemClassID, const QString &PromptString, int &RtnParentID)
{
    m_lib.connString = PromptString;
    frmMoveGroup picker(m_lib);
    picker.init(New_ItemClassID, false);
    picker.exec();
    // A cancelled pick leaves the caller's value as it was.
    if (picker.Isok()) RtnParentID = picker.NewGroupID();
}

void NewItemEntry::NewItem(int New_ItemClassID, int New_ParentID, const QString &New_PromptString, int New_UserID,
                           const QString &ItemClassName, const QString &NewTableName, const QString &New_Name)
{
    const short cls = classAsShort(New_ItemClassID);
    m_lib.connString = New_PromptString;
    m_lib.userId = New_UserID;
    m_lib.itemClassId = cls;
    m_lib.SetCurTableName(NewTableName);
    frmItem card(m_lib);
    card.EditMode = EditForAdd;
    card.itemClassID = New_ItemClassID;
    card.CaptionName = ItemClassName;
    card.ItemName = New_Name;
    // Comes after the library has its new account, class and table, since this temporary ItemData
    // works on the same library.
    card.InitNumber = ItemData(m_lib).InitNumber(New_ItemClassID, New_ParentID);
    runCard(card);
    m_isOk = card.Isok();
}

int NewItemEntry::AutoSaveItem(int New_ItemClassID, int New_ParentID, const QString &New_PromptString,
                               const QString &NewTableName, const QString &New_Name)
{
    m_lib.itemClassId = classAsShort(New_ItemClassID);
    m_lib.connString = New_PromptString;
    m_lib.SetCurTableName(NewTableName);
    ItemData data(m_lib);
    // Must be connected before AddItem: with no slot the answer stays 0, which is neither yes (6)
    // nor no (7).
    QObject::connect(&data, &ItemData::AskDuplicate, [](const QString &msg, short &answer) {
        answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question));
    });
    if (New_Name.trimmed().isEmpty()) raise(QStringLiteral("“名称”必须输入！"));
    // A required field the record cannot get from its default refuses the save.
    auto desc = data.ReadItemDesc(New_ItemClassID, true, false);
    // Walks the editor's field definitions. Code and name are supplied below and the id by the
    // save, so they are passed over; a null FMust counts as not required.
    for (; !desc->Eof(); desc->MoveNext()) {
        const QString field = desc->value(QStringLiteral("FFieldName")).toString().trimmed().toLower();
        if (field == QLatin1String("fnumber") || field == QLatin1String("fname") || field == QLatin1String("fitemid"))
            continue;
        const QVariant must = desc->value(QStringLiteral("FMust"));
        if (vb::isNull(must) || must.toInt() != 1) continue;
        if (vb::toText(desc->value(QStringLiteral("FDefaultValue"))).isEmpty())
            raise(QStringLiteral("“") + desc->value(QStringLiteral("FFieldDesc")).toString().trimmed() +
                  QStringLiteral("”必须录入！"));
    }
    // The parent takes effect through the code, which is made under New_ParentID; parentId below
    // starts at 0 and receives the group AddItem reports.
    const QString code = data.InitNumber(New_ItemClassID, New_ParentID);
    FieldGrid grid;
    grid.rows = {{code, QStringLiteral("FNumber"), QStringLiteral("varchar"), code},
                 {New_Name, QStringLiteral("FName"), QStringLiteral("varchar"), New_Name}};
    int parentId = 0, itemId = 0;
    // Only a declined or refused save gives 0; a failure leaves as an exception.
    if (!data.AddItem(grid, false, New_ItemClassID, parentId, itemId)) return 0;
    return itemId;
}

ModifyItemEntry::ModifyItemEntry(Library &library, QObject *parent) : QObject(parent), m_lib(library) {}

void ModifyItemEntry::ModifyItem(int New_ItemClassID, int New_ItemID, const QString &New_PromptString, int New_UserID,
                                 const QString &ItemClassName, bool IsIkpoSoft)
{
    const short cls = classAsShort(New_ItemClassID);
    m_lib.connString = New_PromptString;
    m_lib.userId = New_UserID;
    m_lib.itemClassId = cls;
    // Written on every call, so a caller that omits IsIkpoSoft switches the garment edition off
    // for the whole library.
    m_lib.garment = IsIkpoSoft;
    frmItem card(m_lib);
    card.EditMode = EditForModify;
    card.itemClassID = New_ItemClassID;
    card.CaptionName = ItemClassName;
    card.ModifyItemRange = {New_ItemID};
    card.CurModifyID = 0;
    runCard(card);
    m_isOk = card.Isok();
}

}  // namespace zq::archive
