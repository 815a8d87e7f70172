#pragma once
// Statements with bound parameters and calls of stored procedures.
//
//   Command cmd(cn);
//   cmd.setCommandType(CommandType::StoredProc);
//   cmd.setCommandText("GetCurDate");
//   cmd.Parameters().Append(Command::CreateParameter("@RtnValue", DataType::Date, ParameterDirection::Output));
//   cmd.Execute();
//   QDateTime now = cmd.Parameters("@RtnValue").Value().toDateTime();
//
// A stored procedure is a PL/pgSQL function: it is called as
// `SELECT * FROM proc(in1, in2, …)` with the input and input-output
// parameters in the order they were appended; the function's OUT arguments
// come back as the columns of its one row and are read into the output
// parameters by name ("@RtnValue" is the OUT argument rtnvalue). A
// function that returns refcursors gives one recordset per cursor:
// Execute() returns the first, NextRecordset() the others.

#include "db/datatypes.h"

#include <QAnyStringView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace zq::db {

class Connection;
class Recordset;
namespace detail { class ConnectionImpl; }

enum class CommandType { Text = 1, StoredProc = 4 };
enum class ParameterDirection { Input = 1, Output = 2, InputOutput = 3, ReturnValue = 4 };

class Parameter {
public:
    Parameter() = default;
    Parameter(QString name, DataType type, ParameterDirection direction = ParameterDirection::Input, int size = 0,
              QVariant value = {});

    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    DataType Type() const { return m_type; }
    void setType(DataType type) { m_type = type; }
    ParameterDirection Direction() const { return m_direction; }
    void setDirection(ParameterDirection d) { m_direction = d; }
    int Size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    int Precision() const { return m_precision; }
    void setPrecision(int p) { m_precision = p; }
    int NumericScale() const { return m_scale; }
    void setNumericScale(int s) { m_scale = s; }
    QVariant Value() const { return m_value; }
    void setValue(const QVariant &v) { m_value = v; }

    bool isInput() const
    {
        return m_direction == ParameterDirection::Input || m_direction == ParameterDirection::InputOutput;
    }
    bool isOutput() const { return m_direction != ParameterDirection::Input; }

private:
    QString m_name;
    DataType m_type = DataType::Variant;
    ParameterDirection m_direction = ParameterDirection::Input;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    QVariant m_value;
};

class ParameterList {
public:
    int Count() const { return int(m_items.size()); }
    // Names compare without case and without a leading '@'. Throws
    // zq::Error 3265 for a name or index that is not there.
    Parameter &Item(int index);
    Parameter &Item(QAnyStringView name);
    Parameter &operator[](int index) { return Item(index); }
    Parameter &operator[](QAnyStringView name) { return Item(name); }
    int indexOf(QAnyStringView name) const;
    void Append(const Parameter &p);
    void Delete(QAnyStringView name);
    void clear() { m_items.clear(); }

    std::vector<Parameter>::iterator begin() { return m_items.begin(); }
    std::vector<Parameter>::iterator end() { return m_items.end(); }

private:
    std::vector<Parameter> m_items;
};

class Command {
public:
    Command();
    explicit Command(Connection &connection);
    Command(Connection &connection, const QString &text, db::CommandType type = db::CommandType::Text);
    ~Command();

    void setActiveConnection(Connection &connection);
    // Opens a connection of the command's own.
    void setActiveConnection(const QString &connectionString);

    QString CommandText() const { return m_text; }
    void setCommandText(const QString &text) { m_text = text; }
    db::CommandType CommandType() const { return m_type; }
    void setCommandType(db::CommandType type) { m_type = type; }
    // Seconds; 0 for no limit, -1 (until set) for the connection's own.
    int CommandTimeout() const { return m_timeout; }
    void setCommandTimeout(int seconds) { m_timeout = seconds; }

    static Parameter CreateParameter(const QString &name, DataType type,
                                     ParameterDirection direction = ParameterDirection::Input, int size = 0,
                                     const QVariant &value = {});
    ParameterList &Parameters() { return m_params; }
    Parameter &Parameters(QAnyStringView name) { return m_params.Item(name); }
    Parameter &Parameters(int index) { return m_params.Item(index); }

    // Runs the command; output parameters hold their values afterwards.
    // Returns the rows (read-only), or a closed recordset for a statement
    // without rows.
    std::shared_ptr<Recordset> Execute(qint64 *recordsAffected = nullptr);
    // The same with the input parameters' values given in order (or, when
    // no parameters were appended, the `?` values of the text).
    std::shared_ptr<Recordset> Execute(const QVariantList &values, qint64 *recordsAffected = nullptr);

private:
    std::shared_ptr<Recordset> run(const QVariantList *values, qint64 *recordsAffected);

    std::shared_ptr<detail::ConnectionImpl> m_conn;
    QString m_text;
    db::CommandType m_type = db::CommandType::Text;
    int m_timeout = -1;
    ParameterList m_params;
};

}  // namespace zq::db
