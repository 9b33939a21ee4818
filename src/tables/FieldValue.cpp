/*
 * Converts a Value of any kind (null, text, whole number, date-time or amount) into the kind of a
 * working-table field. It does so leniently for writes, cutting text, turning blank text into null
 * and rounding, or exactly for Locate, where only lossless conversions succeed. convertValue
 * chooses first on the input's alternative and then on the field type, and every failure goes
 * through `fail`, which fills `err` only when it is given. toFieldValue turns the message into an
 * exception, telling range failures apart by the shared kFuoriIntervallo phrase; fieldValueText
 * gives stored values back as text.
 */
#include "tables/FieldValue.h"

#include "platform/Errors.h"
#include "tables/FieldText.h"

#include <limits>

namespace ledrix {

namespace {

// Supplies the type names used in conversion error messages.
const char* typeName(FieldType t) {
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
        return "numero intero";
    case FieldType::Text:
        return "testo";
    case FieldType::Date:
    case FieldType::DateTime:
        return "data";
    case FieldType::Amount:
        return "importo";
    }
    // Reached only for a FieldType value outside the listed enumerators.
    return "sconosciuto";
}

// What a whole number out of its field's range is said to be, also to tell that failure
// from the others.
constexpr const char* kFuoriIntervallo = " è fuori dall'intervallo del campo ";

} // namespace

bool isWholeField(FieldType t) {
    return t == FieldType::AutoInc || t == FieldType::Integer || t == FieldType::SmallInt;
}

bool isDateField(FieldType t) {
    return t == FieldType::Date || t == FieldType::DateTime;
}

std::int64_t roundAmount(Currency c) {
    const std::int64_t r = c.raw();
    // Rounds halves away from zero: raw 25000 (2,5) gives 3, raw -25000 gives -3, and raw 24999
    // gives 2.
    return r >= 0 ? (r + 5000) / 10000 : -((-r + 5000) / 10000);
}

bool convertValue(const FieldDef& d, const Value& in, Value& out, bool exact, std::string* err) {
    const FieldType t = d.type;
    auto fail = [&](std::string msg) {
        if (err)
            *err = std::move(msg);
        return false;
    };
    auto castError = [&](const char* from) {
        return fail(std::string("un valore di tipo ") + from + " non va in un campo di tipo " +
                    typeName(t));
    };
    // Integer fields take the int32 range and SmallInt the int16 range, so 40000 into a SmallInt
    // fails with "da -32768 a 32767"; AutoInc values are not range-checked.
    auto rangeCheck = [&](std::int64_t v) {
        std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        if (t == FieldType::SmallInt) {
            lo = std::numeric_limits<std::int16_t>::min();
            hi = std::numeric_limits<std::int16_t>::max();
        }
        if (t != FieldType::AutoInc && (v < lo || v > hi))
            return fail(std::to_string(v) + kFuoriIntervallo + d.name + " (da " +
                        std::to_string(lo) + " a " + std::to_string(hi) + ")");
        out = v;
        return true;
    };

    // Null goes into a field of any type as null.
    if (std::holds_alternative<std::monostate>(in)) {
        out = std::monostate{};
        return true;
    }
    if (const auto* s = std::get_if<std::string>(&in)) {
        if (t == FieldType::Text) {
            // In exact mode text is kept whole, so a search text longer than the field cannot
            // equal a value that was cut when written.
            out = exact ? *s : cutToChars(*s, d.size);
            return true;
        }
        // In lenient mode only, blank text clears a non-text field; in exact mode blank text goes
        // on to parsing and fails.
        if (!exact && s->find_first_not_of(' ') == std::string::npos) {
            out = std::monostate{};
            return true;
        }
        if (isWholeField(t)) {
            std::int64_t v;
            if (!parseInteger(*s, v))
                return fail("«" + *s + "» non è un numero intero");
            return rangeCheck(v);
        }
        if (t == FieldType::Amount) {
            Currency c;
            if (!parseAmount(*s, c))
                return fail("«" + *s + "» non è un importo");
            out = c;
            return true;
        }
        // Every type left is a date type: the parsed value is converted again as a date-time, so a
        // Date field drops the time or, in exact mode, rejects it.
        TDateTime dt;
        if (!parseDateTime(*s, dt))
            return fail("«" + *s + "» non è una data");
        return convertValue(d, Value(dt), out, exact, err);
    }
    if (const auto* n = std::get_if<std::int64_t>(&in)) {
        if (t == FieldType::Text) {
            out = std::to_string(*n);
            return true;
        }
        if (isWholeField(t))
            return rangeCheck(*n);
        if (t == FieldType::Amount) {
            out = Currency::fromInt(*n);
            return true;
        }
        // A whole number put into a date field is taken as the numeric date value.
        out = TDateTime(static_cast<double>(*n));
        return true;
    }
    if (const auto* dt = std::get_if<TDateTime>(&in)) {
        if (t == FieldType::Text) {
            out = dateTimeText(*dt);
            return true;
        }
        if (t == FieldType::DateTime) {
            out = *dt;
            return true;
        }
        if (t == FieldType::Date) {
            if (exact && dt->datePart() != *dt)
                return fail("ora del giorno in un campo di sola data");
            out = dt->datePart();
            return true;
        }
        return castError("data");
    }
    const Currency c = std::get<Currency>(in);
    if (t == FieldType::Text) {
        out = amountText(c);
        return true;
    }
    if (t == FieldType::Amount) {
        out = c;
        return true;
    }
    if (isWholeField(t)) {
        // Exact mode rejects amounts with decimals; lenient mode rounds them, so 2,5 stores 3, and
        // then checks the range.
        if (exact && c.raw() % 10000 != 0)
            return fail("decimali in un campo di numeri interi");
        return rangeCheck(roundAmount(c));
    }
    return castError("importo");
}

Value toFieldValue(const FieldDef& d, const Value& in) {
    Value out;
    std::string err;
    if (!convertValue(d, in, out, false, &err)) {
        // Range failures are recognised by their shared phrase inside the message.
        if (err.find(kFuoriIntervallo) != std::string::npos)
            throw EFuoriIntervallo(err);
        throw EConvertError(err);
    }
    return out;
}

// Expects `v` to hold the alternative that matches `t`, since std::get throws
// std::bad_variant_access otherwise; all whole-number types fall to the default branch.
std::string fieldValueText(const Value& v, FieldType t, bool edit) {
    if (std::holds_alternative<std::monostate>(v))
        return {};
    switch (t) {
    case FieldType::Text:
        return std::get<std::string>(v);
    case FieldType::Date:
        return DateToStr(std::get<TDateTime>(v));
    case FieldType::DateTime:
        return dateTimeText(std::get<TDateTime>(v));
    case FieldType::Amount:
        return edit ? amountEditText(std::get<Currency>(v)) : amountText(std::get<Currency>(v));
    default:
        return std::to_string(std::get<std::int64_t>(v));
    }
}

} // namespace ledrix
