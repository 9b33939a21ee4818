#pragma once

// moc never sees this header; it is included by sources only.
#include "tables/MemTable.h"

#include <QString>

#include <string>

namespace ledrix {

// How a field value looks in the grid: Italian conventions, amounts with two decimals and
// thousands points, date-times with their time only when they have one.
QString displayText(const Value& v, FieldType type);
// The same text in UTF-8, without Qt: what the column widths are measured on.
std::string displayTextUtf8(const Value& v, FieldType type);
// An amount with two decimals (rounded half away from zero) and thousands points.
QString groupedAmountText(Currency c);

} // namespace ledrix
