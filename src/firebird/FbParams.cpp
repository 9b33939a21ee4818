// FbDsql's parameters: values by name or position, and their binding to the statement.
#include "firebird/FbCharset.h"
#include "firebird/FbInternal.h"
#include "platform/Errors.h"

#include <cmath>

namespace ledrix {

using namespace fb;

namespace {

// The value is stored as an unscaled INT64, and the indicator is set to 0 (not null).
void putInteger(Param& p, std::int64_t value) {
    p.type = SQL_INT64;
    p.i = value;
    p.scale = 0;
    p.ind = 0;
}
void putText(Param& p, std::string_view utf8) {
    p.type = SQL_TEXT;
    // Stores the text in the connection's character set, converted by fbcharset from UTF-8.
    p.text = fbcharset::fromUtf8(utf8);
    p.ind = 0;
}
void putNull(Param& p) {
    // Earlier values stay in the record; SQL_NULL alone makes bindParams send null.
    p.type = SQL_NULL;
    p.ind = -1;
}

} // namespace

// Case-insensitive, as with field names. Each distinct name has one entry, so the first match is
// the only one.
int FbDsql::Impl::paramIndex(std::string_view name) const {
    for (std::size_t k = 0; k < params.size(); ++k)
        if (iequals(params[k].name, name))
            return static_cast<int>(k);
    return -1;
}

Param& FbDsql::Impl::param(std::string_view name) {
    const int k = paramIndex(name);
    if (k < 0)
        throw EDatabaseError("Parametro «" + std::string(name) + "» non trovato");
    return params[static_cast<std::size_t>(k)];
}

Param& FbDsql::Impl::paramAt(int k) {
    if (k < 0 || k >= static_cast<int>(params.size()))
        throw EDatabaseError("Nessun parametro all'indice " + std::to_string(k));
    return params[static_cast<std::size_t>(k)];
}

std::vector<std::string> FbDsql::paramNames() const {
    std::vector<std::string> v;
    for (const Param& p : d_->params)
        v.push_back(p.name);
    return v;
}
bool FbDsql::hasParam(std::string_view name) const {
    return d_->paramIndex(name) >= 0;
}
int FbDsql::paramIndex(std::string_view name) const {
    return d_->paramIndex(name);
}

// Splits the day value into an ISC date and a time in 1/10000 s units. Example: 2.5 gives whole 2
// and units 432000000, so the date is 15020.
void FbDsql::setParamDate(std::string_view name, TDateTime value) {
    Param& p = d_->param(name);
    const double days = value.value();
    double whole = std::floor(days);
    auto units = static_cast<std::int64_t>(std::llround((days - whole) * kTimeUnitsPerDay));
    // Rounding can reach a full day, for example a fraction of 0.9999999999. The value then
    // carries into the next date at time 0.
    if (units >= static_cast<std::int64_t>(kTimeUnitsPerDay)) {
        whole += 1;
        units = 0;
    }
    p.type = SQL_TIMESTAMP;
    p.ts.timestamp_date = static_cast<ISC_DATE>(whole) + kDaysFrom1858To1899;
    p.ts.timestamp_time = static_cast<ISC_TIME>(units);
    p.ind = 0;
}

void FbDsql::setParamIntegerAt(int k, std::int64_t value) {
    putInteger(d_->paramAt(k), value);
}
void FbDsql::setParamTextAt(int k, std::string_view utf8) {
    putText(d_->paramAt(k), utf8);
}

void FbDsql::setParamInteger(std::string_view name, std::int64_t value) {
    putInteger(d_->param(name), value);
}

void FbDsql::setParamCurrency(std::string_view name, Currency value) {
    Param& p = d_->param(name);
    p.type = SQL_INT64;
    // Sends raw() as an integer with four implied decimals, the same layout asCurrency builds with
    // fromRaw.
    p.i = value.raw();
    p.scale = -4;
    p.ind = 0;
}

void FbDsql::setParamText(std::string_view name, std::string_view utf8) {
    putText(d_->param(name), utf8);
}

void FbDsql::setParamNull(std::string_view name) {
    putNull(d_->param(name));
}

// Any alternative not tested above is taken as Currency; std::get throws std::bad_variant_access
// if the value holds something else.
void FbDsql::setParam(std::string_view name, const Value& value) {
    if (std::holds_alternative<std::monostate>(value))
        setParamNull(name);
    else if (const auto* s = std::get_if<std::string>(&value))
        setParamText(name, *s);
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        setParamInteger(name, *i);
    else if (const auto* t = std::get_if<TDateTime>(&value))
        setParamDate(name, *t);
    else
        setParamCurrency(name, std::get<Currency>(value));
}

// The input variables point into the Param records rather than copying them, so params must not
// change size or move between this call and execution.
void FbDsql::Impl::bindParams() {
    XSQLDA* da = in.get();
    for (int k = 0; k < da->sqld; ++k) {
        XSQLVAR& v = da->sqlvar[k];
        const auto pos = static_cast<std::size_t>(k);
        Param* p =
            pos < positionOf.size() ? &params[static_cast<std::size_t>(positionOf[pos])] : nullptr;
        if (!p || p->type == SQL_NULL) {
            // One shared indicator serves every null variable, because the client only reads it.
            static ISC_SHORT nullInd = -1;
            v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
            v.sqlind = &nullInd;
            continue;
        }
        v.sqlind = &p->ind;
        // Only INT64 values set a scale; timestamps and text are sent at scale 0.
        v.sqlscale = 0;
        switch (p->type) {
        case SQL_TIMESTAMP:
            v.sqltype = SQL_TIMESTAMP | 1;
            v.sqllen = sizeof(ISC_TIMESTAMP);
            v.sqldata = reinterpret_cast<ISC_SCHAR*>(&p->ts);
            break;
        case SQL_INT64:
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = sizeof(ISC_INT64);
            v.sqlscale = p->scale;
            v.sqldata = reinterpret_cast<ISC_SCHAR*>(&p->i);
            break;
        default: {
            const int described = v.sqltype & ~1;
            // For CHAR and VARCHAR the described subtype is kept. For any other described type it
            // is set to 0, because the value now goes out as text.
            if (described != SQL_TEXT && described != SQL_VARYING)
                v.sqlsubtype = 0;
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = static_cast<ISC_SHORT>(p->text.size());
            v.sqldata = p->text.data();
            break;
        }
        }
    }
}

} // namespace ledrix
