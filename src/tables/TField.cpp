// TField: one field of a working table's current row (or of the row being written).
#include "platform/Errors.h"
#include "tables/FieldText.h"
#include "tables/FieldValue.h"
#include "tables/MemTableImpl.h"

#include <algorithm>

namespace ledrix {

using memtable::Id;
using memtable::kNoRow;

const std::string& TField::name() const {
    return table_->d_->def(index_).name;
}
FieldType TField::type() const {
    return table_->d_->def(index_).type;
}
int TField::size() const {
    return table_->d_->def(index_).size;
}

// While the table is editing, the field reads the pending value from the row buffer, so a value
// set but not yet posted is seen at once; otherwise an inactive table or one with no current row
// reads as null (monostate), and only then is the stored cell of the current row returned.
Value TField::value() const {
    const TMemTable::Impl& d = *table_->d_;
    if (d.editing())
        return d.buf[static_cast<std::size_t>(index_)];
    if (d.state == TableState::Inactive || d.cur == kNoRow)
        return std::monostate{};
    return d.cell(static_cast<Id>(d.cur), index_);
}

bool TField::isNull() const {
    return std::holds_alternative<std::monostate>(value());
}

std::string TField::asString() const {
    return fieldValueText(value(), type(), false);
}
std::string TField::editText() const {
    return fieldValueText(value(), type(), true);
}

// Null reads as 0. Text is parsed and throws EConvertError when it is not an integer. Amounts are
// rounded by roundAmount. Dates throw. Every other type is read as the int64 alternative of the
// value.
std::int64_t TField::asInteger() const {
    const Value v = value();
    if (std::holds_alternative<std::monostate>(v))
        return 0;
    switch (type()) {
    case FieldType::Text: {
        const std::string& s = std::get<std::string>(v);
        std::int64_t n;
        if (!parseInteger(s, n))
            throw EConvertError("«" + s + "» non è un numero intero");
        return n;
    }
    case FieldType::Amount:
        return roundAmount(std::get<Currency>(v));
    case FieldType::Date:
    case FieldType::DateTime:
        throw Error("Il campo " + name() + " non si legge come numero intero");
    default:
        return std::get<std::int64_t>(v);
    }
}

// Null reads as a default Currency. Text must parse as an amount. Integer-backed types are widened
// through Currency::fromInt, so an integer field holding 7 reads as an amount of 7.
Currency TField::asCurrency() const {
    const Value v = value();
    if (std::holds_alternative<std::monostate>(v))
        return {};
    switch (type()) {
    case FieldType::Text: {
        const std::string& s = std::get<std::string>(v);
        Currency c;
        if (!parseAmount(s, c))
            throw EConvertError("«" + s + "» non è un importo");
        return c;
    }
    case FieldType::Amount:
        return std::get<Currency>(v);
    case FieldType::Date:
    case FieldType::DateTime:
        throw Error("Il campo " + name() + " non si legge come importo");
    default:
        return Currency::fromInt(std::get<std::int64_t>(v));
    }
}

// Only Text, Date and DateTime fields convert: text is parsed, dates are returned as stored, and
// every other type throws even when it holds a value. Null reads as a default TDateTime.
TDateTime TField::asDateTime() const {
    const Value v = value();
    if (std::holds_alternative<std::monostate>(v))
        return {};
    switch (type()) {
    case FieldType::Text: {
        const std::string& s = std::get<std::string>(v);
        TDateTime dt;
        if (!parseDateTime(s, dt))
            throw EConvertError("«" + s + "» non è una data");
        return dt;
    }
    case FieldType::Date:
    case FieldType::DateTime:
        return std::get<TDateTime>(v);
    default:
        throw Error("Il campo " + name() + " non si legge come data");
    }
}

// The checks run in this order: an inactive table fails in checkActive before the editing test.
// Field 0 and AutoInc fields are refused even while editing.
void TField::controllaModificabile() const {
    const TMemTable::Impl& d = *table_->d_;
    d.checkActive();
    if (!d.editing())
        throw Error("La tabella non è in modifica: il campo " + name() + " non si può scrivere");
    if (index_ == 0 || type() == FieldType::AutoInc)
        throw Error("Il campo " + name() + " non si può modificare");
}

// The copying setter always converts through toFieldValue against the field's definition. Setting
// `modified` lets the table know the buffer differs from the stored row.
void TField::setValue(const Value& v) {
    controllaModificabile();
    TMemTable::Impl& d = *table_->d_;
    d.buf[static_cast<std::size_t>(index_)] = toFieldValue(d.def(index_), v);
    d.modified = true;
}

// The moving setter skips conversion only for text that fits. For example, a 12-byte string into a
// Text field of size 30 is moved in as is, while a 40-byte one goes through toFieldValue. A size
// of zero or less is clamped to 0, so only an empty string is moved.
void TField::setValue(Value&& v) {
    controllaModificabile();
    TMemTable::Impl& d = *table_->d_;
    const auto* s = std::get_if<std::string>(&v);
    // A text with no more bytes than the field has characters is stored as it is.
    if (type() == FieldType::Text && s &&
        s->size() <= static_cast<std::size_t>(std::max(d.def(index_).size, 0)))
        d.buf[static_cast<std::size_t>(index_)] = std::move(v);
    else
        d.buf[static_cast<std::size_t>(index_)] = toFieldValue(d.def(index_), v);
    d.modified = true;
}

// Each typed setter builds a temporary Value, so it binds to the moving overload and gets its
// short-text shortcut.
void TField::setString(std::string_view v) {
    setValue(Value(std::string(v)));
}
void TField::setInteger(std::int64_t v) {
    setValue(Value(v));
}
void TField::setCurrency(Currency v) {
    setValue(Value(v));
}
void TField::setDateTime(TDateTime v) {
    setValue(Value(v));
}
// Clearing writes null through the same writability checks, so it fails on field 0, on AutoInc
// fields and outside editing.
void TField::clear() {
    setValue(Value(std::monostate{}));
}

} // namespace ledrix
