#pragma once

// Conversion of a value to a working-table field's own kind, and the texts of field values.

#include "tables/MemTable.h"

#include <cstdint>
#include <string>

namespace ledrix {

bool isWholeField(FieldType t);
bool isDateField(FieldType t);

// Rounds an amount to whole units, halves away from zero.
std::int64_t roundAmount(Currency c);

// `in` converted to the kind of field `d` into `out`. `exact` (locate): only lossless
// conversions, no cutting. False on failure, with the reason in `err` when given.
bool convertValue(const FieldDef& d, const Value& in, Value& out, bool exact, std::string* err);
// The conversion of a write: failures throw (EConvertError; EFuoriIntervallo for a whole
// number that its field cannot hold).
Value toFieldValue(const FieldDef& d, const Value& in);

// Text of a stored value: "" for null; `edit` gives amounts two decimals.
std::string fieldValueText(const Value& v, FieldType t, bool edit);

} // namespace ledrix
