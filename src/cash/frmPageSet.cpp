/*
 * Passes the connection string on to the base dialog's options and keeps a copy for RemoteCnstr().
 */
#include "cash/frmPageSet.h"

namespace zq::cash {

frmPageSet::frmPageSet(QWidget *parent) : bills::frmPageSet(parent, {QString(), true}) {}

void frmPageSet::setRemoteCnstr(const QString &connString)
{
    m_connString = connString;
    setOptions({connString, true});
}

}  // namespace zq::cash
