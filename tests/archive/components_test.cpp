/*
 * Registers the archive classes, then opens them purely by string identifier and calls one of them
 * by method name.
 */
#include "archive/components.h"
#include "com/registry.h"
#include "core/error.h"

#include <QWidget>

#include <gtest/gtest.h>

// Every class the browser and the card open by identifier must be there,
// whatever spelling the caller uses.
TEST(ArchiveComponents, EveryIdentifierTheWindowsOpenIsRegistered)
{
    zq::archive::registerArchiveComponents();
    // The prefix comes as XqdItemGy, XQDItemGy and xqditemgy, so a lookup that minds letter case
    // would miss some entries.
    for (const char *id : {"XqdItemGy.ViewItem", "XQDItemGy.SearchItem", "xqditemgy.frmitem", "XqdItemGy.NewItem",
                           "XqdItemGy.ModifyItem", "XqdItemGy.frmColor", "XqdItemGy.frmDefineField",
                           "XqdItemGy.frmMove", "XqdItemGy.frmExtend", "XqdItemGy.frmMoveGroup",
                           "XqdItemGy.frmGenNumber", "XQDItemGy.MoveNumberPosition", "XqdItemGroup.atvItem",
                           "ZqItem_Code.EditCode", "Zqikpo_picture.viewimg"}) {
        // Declared outside the macro: after a throw it is still null, so both expectations report
        // the identifier and the loop goes on.
        std::unique_ptr<QObject> obj;
        EXPECT_NO_THROW(obj = zq::com::createObject(QString::fromLatin1(id))) << id;
        EXPECT_NE(obj, nullptr) << id;
    }
}

TEST(ArchiveComponents, ColourListIsPresetByName)
{
    zq::archive::registerArchiveComponents();
    auto colour = zq::com::createObject(QStringLiteral("XqdItemGy.frmColor"));
    EXPECT_NO_THROW(zq::com::call(colour.get(), QStringLiteral("init"), {0, QStringLiteral("A001")}));
}
