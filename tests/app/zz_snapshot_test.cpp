/*
 * Opens the main window as a manager on a fresh account set and saves a picture of it. It asserts
 * nothing; the picture and the printed message prompts are its result.
 */
#include "testenv.h"
#include "app/frmMain.h"
#include "app/module1.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/msgbox.h"
#include <QApplication>
#include <gtest/gtest.h>
TEST(Snapshot, Main)
{
    const QString cn = zqtest::freshAccountSet();
    zq::db::Connection c(cn);
    const int id = c.OpenRecordset(QStringLiteral("insert into t_User (FUserName, FManager) values ('boss', 1) returning FUserID"))->Fields(QStringLiteral("FUserID")).toInt();
    zq::app::SetConnString(cn); zq::app::SetUserID(id); zq::app::SetUserName("boss"); zq::app::SetAcctName("总店");
    zq::app::frmMain w;
    w.resize(1400, 900);
    w.showMaximized();
    // Several passes let events queued by showing and maximising be handled before the picture is
    // taken.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    w.Form_Activate();
    w.grab().save("/tmp/x/main.png");
    for (auto &m : zq::ui::MsgBoxHook::messages()) printf("MSG %s\n", qPrintable(m.prompt));
}
