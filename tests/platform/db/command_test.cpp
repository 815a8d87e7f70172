/*
 * Runs commands against functions created in the test database and checks what comes back: output
 * parameters, return values, result sets and refusals. A Command keeps its parameters between
 * runs, so several tests execute one object twice with other values. Inputs are matched to the
 * function by the order in which they were appended, outputs are found by name. Functions that
 * hand back cursors depend on a transaction, so the tests also check that none is left open and
 * that the caller's own one survives.
 */
#include "dbtest.h"

#include "db/command.h"
#include "db/dberror.h"

using namespace zq::db;
using dbtest::DbTest;
using zq::Currency;

namespace {

class CommandTest : public DbTest {
protected:
    // Each function stands for one way of returning data: output arguments, a scalar, a set of
    // cursors, a table and nothing at all. "create or replace" lets them be created again before
    // each test.
    void SetUp() override
    {
        DbTest::SetUp();
        cn.Execute(R"(
            create or replace function t_calc(p_qty int, p_price numeric, inout p_note varchar,
                                              out rtnvalue numeric, out msg varchar) as $$
            begin
                rtnvalue := p_qty * p_price;
                msg := '共' || p_qty || '件';
                p_note := p_note || '!';
            end $$ language plpgsql;

            create or replace function t_count(p_min int) returns int as $$
                select count(*)::int from generate_series(1, 10) g where g >= p_min
            $$ language sql;

            create or replace function t_two() returns setof refcursor as $$
            declare a refcursor; b refcursor;
            begin
                open a for select g as FID from generate_series(1, 3) g;
                return next a;
                open b for select '衬衫'::varchar as FName, 2.5::numeric(18,4) as FQty;
                return next b;
            end $$ language plpgsql;

            create or replace function t_rows(p_max int) returns table(FID int, FName text) as $$
                select g, 'n' || g from generate_series(1, p_max) g
            $$ language sql;

            create or replace function t_refuse(p_qty int) returns void as $$
            begin
                if p_qty < 0 then raise exception '数量不能为负数'; end if;
            end $$ language plpgsql;)");
    }
};

TEST_F(CommandTest, OutputParametersAreReadBackByName)
{
    // The output appended first does not shift the inputs. Quantity, price and note still go to
    // the function's three inputs in that order, and "@Qty" need not match the name p_qty.
    Command cmd(cn, "t_calc", CommandType::StoredProc);
    // Appended in the order the function takes its inputs; outputs by name.
    cmd.Parameters().Append(Command::CreateParameter("@RtnValue", DataType::Currency, ParameterDirection::Output));
    cmd.Parameters().Append(Command::CreateParameter("@Qty", DataType::Integer, ParameterDirection::Input, 0, 3));
    // Raw 12345 is 1.2345, so three pieces make 3.7035, raw 37035.
    cmd.Parameters().Append(Command::CreateParameter("@Price", DataType::Currency, ParameterDirection::Input, 0,
                                                     QVariant::fromValue(Currency::fromRaw(12345))));
    // An InputOutput parameter takes its place among the inputs and also receives a result, here
    // the note with "!" added.
    cmd.Parameters().Append(Command::CreateParameter("@p_note", DataType::VarChar, ParameterDirection::InputOutput,
                                                     20, "备注"));
    cmd.Parameters().Append(Command::CreateParameter("@Msg", DataType::VarChar, ParameterDirection::Output, 20));
    cmd.Execute();
    EXPECT_EQ(cmd.Parameters("@RtnValue").Value().value<Currency>(), Currency::fromRaw(37035));
    // Lookup ignores case and the leading @, so both spellings reach the same parameter.
    EXPECT_EQ(cmd.Parameters("rtnvalue").Value().value<Currency>(), Currency::fromRaw(37035));
    EXPECT_EQ(cmd.Parameters("@msg").Value().toString(), "共3件");
    EXPECT_EQ(cmd.Parameters("@P_NOTE").Value().toString(), "备注!");

    // Run again with new input values given to Execute.
    cmd.Execute({2, QVariant::fromValue(Currency(10)), QStringLiteral("x")});
    EXPECT_EQ(cmd.Parameters("@RtnValue").Value().value<Currency>(), Currency(20));
    EXPECT_EQ(cmd.Parameters("@p_note").Value().toString(), "x!");
}

TEST_F(CommandTest, ReturnValueOfAScalarFunction)
{
    // The function is created without a schema, so the "dbo." in front must not keep it from being
    // found.
    Command cmd(cn, "dbo.t_count", CommandType::StoredProc);
    cmd.Parameters().Append(Command::CreateParameter("@RETURN_VALUE", DataType::Integer, ParameterDirection::ReturnValue));
    // From 1 to 10 the numbers 8, 9 and 10 are at least 8, hence the 3.
    cmd.Parameters().Append(Command::CreateParameter("@Min", DataType::Integer, ParameterDirection::Input, 0, 8));
    cmd.Execute();
    EXPECT_EQ(cmd.Parameters("@RETURN_VALUE").Value(), QVariant(3));
}

TEST_F(CommandTest, CurrentDateOfTheServer)
{
    // PostgreSQL stores unquoted names in lower case, so the catalogue is searched for
    // 'getcurdate' while the command may use mixed case.
    auto found = cn.OpenRecordset("select count(*) as n from pg_proc where proname = 'getcurdate'");
    if (found->value("n").toInt() == 0) GTEST_SKIP() << "GetCurDate is not in the schema yet";
    Command cmd(cn, "GetCurDate", CommandType::StoredProc);
    cmd.Parameters().Append(Command::CreateParameter("@RtnValue", DataType::Date, ParameterDirection::Output));
    cmd.Execute();
    EXPECT_EQ(cmd.Parameters("@RtnValue").Value().toDate(), QDate::currentDate());
}

TEST_F(CommandTest, SeveralResultSets)
{
    Command cmd(cn, "t_two", CommandType::StoredProc);
    // Execute returns the rows of the first cursor, not the cursor names the function itself
    // yields. The second set hangs on the first recordset.
    RecordsetPtr rs = cmd.Execute();
    ASSERT_TRUE(rs);
    EXPECT_EQ(dbtest::column(*rs, "FID"), QStringList({"1", "2", "3"}));
    RecordsetPtr second = rs->NextRecordset();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value("FName").toString(), "衬衫");
    EXPECT_EQ(second->value("FQty").value<Currency>(), Currency::fromRaw(25000));
    // A null pointer marks the end of the result sets, so callers can loop until they get one.
    EXPECT_EQ(second->NextRecordset(), nullptr);
    // A cursor lives only as long as its transaction, so without one from the caller the command
    // needs its own. That one must be finished when Execute has returned.
    EXPECT_FALSE(cn.inTransaction());

    // Inside the caller's transaction, which stays open.
    cn.BeginTrans();
    rs = cmd.Execute();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_TRUE(rs->NextRecordset());
    // A commit or rollback within Execute would end the caller's work too early, and the
    // CommitTrans below would have nothing left to commit.
    EXPECT_TRUE(cn.inTransaction());
    cn.CommitTrans();
}

TEST_F(CommandTest, TableFunctionGivesItsRows)
{
    Command cmd(cn, "t_rows", CommandType::StoredProc);
    cmd.Parameters().Append(Command::CreateParameter("@Max", DataType::Integer, ParameterDirection::Input, 0, 4));
    RecordsetPtr rs = cmd.Execute();
    EXPECT_EQ(rs->RecordCount(), 4);
    // generate_series runs from 1 to 4, so the last name is 'n' followed by 4.
    rs->MoveLast();
    EXPECT_EQ(rs->value("FName").toString(), "n4");
}

TEST_F(CommandTest, RefusalFromAProcedureReachesTheCaller)
{
    Command cmd(cn, "t_refuse", CommandType::StoredProc);
    cmd.Parameters().Append(Command::CreateParameter("@Qty", DataType::Integer, ParameterDirection::Input, 0, -1));
    EXPECT_ZQ_ERROR(cmd.Execute(), EXPECT_EQ(error.description(), "数量不能为负数"));
    // A refused call must not leave a transaction behind, or later statements on the connection
    // would fail.
    EXPECT_FALSE(cn.inTransaction());
    // The same command is run again with a corrected value, so a refusal does not spoil the
    // object.
    cmd.Parameters("@Qty").setValue(1);
    EXPECT_NO_THROW(cmd.Execute());

    // A procedure name is checked as a name. Text with a second statement in it is an invalid
    // argument and not a database error.
    Command bad(cn, "t_refuse; drop table x", CommandType::StoredProc);
    EXPECT_ZQ_ERROR(bad.Execute(), EXPECT_EQ(error.number(), errc::InvalidArgument));
}

TEST_F(CommandTest, TextCommandsBindTheirParameters)
{
    cn.Execute("drop table if exists t_cmd; create table t_cmd(FID int, FName varchar(20), FQty numeric(18,4))");
    // Without a command type the text is taken as a statement, and its question marks are filled
    // from the parameters in order.
    Command ins(cn, "insert into t_cmd values (?, ?, ?)");
    ins.Parameters().Append(Command::CreateParameter("id", DataType::Integer));
    ins.Parameters().Append(Command::CreateParameter("name", DataType::VarChar, ParameterDirection::Input, 20));
    ins.Parameters().Append(Command::CreateParameter("qty", DataType::Numeric));
    qint64 affected = 0;
    // The quote in the name needs no doubling because it travels as a value. The text "1.5" is
    // converted to the declared Numeric type.
    ins.Execute({1, QStringLiteral("O'Neil"), QStringLiteral("1.5")}, &affected);
    EXPECT_EQ(affected, 1);
    ins.Execute({2, QVariant(), QVariant()});   // typed Nulls

    // No parameters are appended here, the values given to Execute are enough. Row 1 matches by
    // its quantity, raw 15000 or 1.5, and row 2 by its missing name.
    Command sel(cn, "select * from t_cmd where FQty = ? or FName is null order by FID");
    RecordsetPtr rs = sel.Execute({QVariant::fromValue(Currency::fromRaw(15000))});
    EXPECT_EQ(dbtest::column(*rs, "FID"), QStringList({"1", "2"}));
    // column has gone through the rows, so the position is set explicitly before a single value is
    // read.
    rs->MoveFirst();
    EXPECT_EQ(rs->value("FName").toString(), "O'Neil");
    // "many" is no number for a parameter declared Numeric, so the error is a type mismatch and
    // not the general database error.
    EXPECT_ZQ_ERROR(ins.Execute({3, QStringLiteral("x"), QStringLiteral("many")}),
                    EXPECT_EQ(error.number(), zq::err::TypeMismatch));
}

}  // namespace
