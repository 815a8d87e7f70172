#include "database/groups.h"

namespace zq::database {

// Settings of the account set, the id counters every bill and record draws
// from, and the server's date and time.
Group groupSystem()
{
    Group g;
    g.name = QStringLiteral("system");
    g.tables = {
        {QStringLiteral("t_systemprofile"),
         {{QStringLiteral("FKey"), QStringLiteral("varchar(50) not null")},
          {QStringLiteral("FValue"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FDescription"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FEditTime"), QStringLiteral("timestamp default now()")}},
         QStringLiteral("FKey"),
         {}},
        // One counter per key; drawn with zq_NextNum inside the caller's
        // transaction so a rolled-back save moves nothing.
        {QStringLiteral("ICMaxNum"),
         {{QStringLiteral("FTranType"), QStringLiteral("integer not null")},
          {QStringLiteral("FMaxNum"), QStringLiteral("integer not null default 0")}},
         QStringLiteral("FTranType"),
         {}},
    };
    g.functions = {
        // Server date, as the output "@RtnValue" of a procedure call.
        QStringLiteral(
            "create or replace function GetCurDate(out RtnValue date) language sql stable as $$ "
            "select current_date $$"),
        QStringLiteral(
            "create or replace function GetCurTime(out RtnValue timestamp) language sql stable as $$ "
            "select localtimestamp(0) $$"),
        // Next value of a counter: updated and read in one statement, so two
        // sessions never get the same number.
        QStringLiteral(
            "create or replace function zq_NextNum(p_key integer, p_count integer default 1) "
            "returns integer language sql as $$ "
            "insert into ICMaxNum (FTranType, FMaxNum) values (p_key, p_count) "
            "on conflict (FTranType) do update set FMaxNum = ICMaxNum.FMaxNum + excluded.FMaxNum "
            "returning FMaxNum $$"),
    };
    g.seed = {
        QStringLiteral("insert into t_systemprofile (FKey, FValue, FDescription) values "
                       "('Ver', '%1', '数据库版本'), ('AcctAttrib', '%2', '帐套类型'), "
                       "('Closed', '0', '初始化已关闭') "
                       "on conflict (FKey) do nothing")
            .arg(databaseVersion(), accountAttribute()),
    };
    return g;
}

}  // namespace zq::database
