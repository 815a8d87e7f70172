#pragma once
// The exchange writes rows the way every copy between account sets does
// (database/rowwriter.h).

#include "database/rowwriter.h"
#include "db/datatypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zq::exchange {

using database::jsonCell;
using database::jsonText;
using database::RowWriter;
using database::TableInfo;
using database::tableInfo;

}  // namespace zq::exchange
