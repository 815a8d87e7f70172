#include "archive_garment/library.h"

namespace zq::garment {

archive::Options garmentOptions()
{
    archive::Options o;
    // Codes: "01" at the top, three-character segments below.
    o.numbering.firstTopCode = QStringLiteral("01");
    o.numbering.firstChildSegment = QStringLiteral("001");

    // Rights: no user is refused outright; a missing grant and a refused
    // one have their own texts.
    o.refusalNoGrant = QStringLiteral("访问被拒绝！");
    o.refusal = QStringLiteral("对不起,您没有权限！");
    o.refuseWithoutUser = true;

    // A taken code is refused, never shifted; colours may repeat a code
    // when they are added. Names may repeat.
    o.askToShiftTakenCode = false;
    o.takenCodeOnAdd = QStringLiteral("代码重复！");
    o.takenCodeOnModify = QStringLiteral("代码“%1”重复,修改失败！");
    o.repeatableCodeClasses = {21};
    o.checkNames = false;
    o.recordInputer = false;
    o.productShortCodeFromFields = false;
    o.refuseBadValues = true;
    o.inUseQuestionNamesTable = false;

    // Lists carry groups on request; customers are limited to the user's
    // departments (FDeptIDList) whatever the account, and no right lifts it.
    o.listGroups = true;
    o.deptLimitColumn = QStringLiteral("FDeptIDList");
    o.deptLimitKmrOnly = false;
    o.deptLimitLiftRight.clear();

    o.groupPathSeparator = QStringLiteral("-");
    o.exitHidesAfterCommand = false;

    // The browser: nine tools and four menu items; printing needs no right,
    // export the class's own (digit 5), the recycle bin none; a pick takes
    // one row; the title band counts the rows.
    o.browser.tools = {QStringLiteral("pageset"), QStringLiteral("search"),    QStringLiteral("print"),
                       QStringLiteral("new"),     QStringLiteral("modify"),    QStringLiteral("delete"),
                       QStringLiteral("movegroup"), QStringLiteral("dustbin"), QStringLiteral("exit")};
    o.browser.menuItems = {QStringLiteral("MnuAdd"), QStringLiteral("MnuModify"), QStringLiteral("MnuDelete"),
                           QStringLiteral("MnuCopy")};
    o.browser.printRight.clear();
    o.browser.exportRightDigit = 5;
    o.browser.dustbinNeedsRight = false;
    o.browser.commandsNeedUser = false;
    o.browser.singlePick = true;
    o.browser.countLabel = true;
    o.browser.alwaysMarkRow = true;
    o.browser.blankZeroPrices = false;
    o.browser.plainSearch = true;

    // The record editor: a plain property sheet whose references are picked
    // from lists, telling its holder the values it stored.
    o.editor.productParts = false;
    o.editor.refPickLists = true;
    o.editor.eventsCarryStoredValues = true;
    o.editor.dateRefusalNamesField = true;
    o.editor.shortGroupCodes = false;
    o.editor.width = 6000;
    o.editor.height = 6500;
    o.editor.optionsPage = QStringLiteral("选  项");
    return o;
}

archive::Library &garmentLibrary()
{
    static archive::Library library(garmentOptions());
    static const bool garmentTools = library.garment = true;   // size groups and the garment tools
    Q_UNUSED(garmentTools);
    return library;
}

}  // namespace zq::garment
