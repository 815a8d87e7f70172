#include "database/groups.h"

namespace zq::database {

// Saved column layouts of grids and the print format of each, under a
// format key chosen by the window that owns the grid.
Group groupGridFormats()
{
    Group g;
    g.name = QStringLiteral("gridformats");
    g.tables = {
        {QStringLiteral("t_BillFormat"),
         {{QStringLiteral("FBillName"), QStringLiteral("varchar(255) not null")},
          {QStringLiteral("FColID"), QStringLiteral("integer not null")},
          {QStringLiteral("FSysName"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FColAlign"), QStringLiteral("integer")},
          {QStringLiteral("FColWidth"), QStringLiteral("integer")},
          {QStringLiteral("FHidden"), QStringLiteral("smallint not null default 0")},
          {QStringLiteral("FColKey"), QStringLiteral("varchar(255)")}},
         {},
         // Rewrites replace a key's rows inside one transaction; the unique
         // key stops two writers from doubling a column.
         {QStringLiteral("create unique index ix_t_BillFormat_key on t_BillFormat (FBillName, FColID)")}},
        {QStringLiteral("t_PrintFormat"),
         {{QStringLiteral("FBillName"), QStringLiteral("varchar(255) not null")},
          {QStringLiteral("FHeaderFontName"), QStringLiteral("varchar(100)")},
          {QStringLiteral("FHeaderFontSize"), QStringLiteral("numeric(9,2) default 0")},
          {QStringLiteral("FHeaderFontBold"), QStringLiteral("smallint default 0")},
          {QStringLiteral("FBodyFontName"), QStringLiteral("varchar(100)")},
          {QStringLiteral("FBodyFontSize"), QStringLiteral("numeric(9,2) default 0")},
          {QStringLiteral("FRowHeight"), QStringLiteral("numeric(9,2) default 0")},
          {QStringLiteral("FHeader"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FPrintColor"), QStringLiteral("smallint default 0")}},
         QStringLiteral("FBillName"),
         {}},
    };
    return g;
}

}  // namespace zq::database
