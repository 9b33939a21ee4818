// FbDsql's result fields: names, and the current row's values in the program's types.
#include "firebird/FbCharset.h"
#include "firebird/FbInternal.h"
#include "platform/Errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ledrix {

using namespace fb;

namespace {

// Renders an unscaled integer with its decimal scale. For scale ≥ 0 it multiplies by ten per step.
// For a negative scale it splits the digit string. Example: v=-12340, scale -2 gives "12340", then
// "123" and "40", then "-123,4"; v=100, scale -2 gives "1".
std::string decimalText(std::int64_t v, int scale) {
    // FloatToStr style: decimal comma, no trailing zeros.
    if (scale >= 0) {
        std::int64_t m = v;
        for (int k = 0; k < scale; ++k)
            m *= 10;
        return std::to_string(m);
    }
    const bool neg = v < 0;
    // Negating as unsigned gives the magnitude even for the smallest int64, whose signed negation
    // would overflow.
    std::string digits = std::to_string(neg ? -static_cast<unsigned long long>(v)
                                            : static_cast<unsigned long long>(v));
    const std::size_t fr = static_cast<std::size_t>(-scale);
    // Left-pads so at least one integer digit remains: v=5, scale -3 becomes "0005", then "0" and
    // "005", then "0,005".
    if (digits.size() <= fr)
        digits.insert(0, fr - digits.size() + 1, '0');
    std::string ip = digits.substr(0, digits.size() - fr);
    std::string fp = digits.substr(digits.size() - fr);
    while (!fp.empty() && fp.back() == '0')
        fp.pop_back();
    std::string out = neg ? "-" : "";
    out += ip;
    if (!fp.empty())
        out += "," + fp;
    return out;
}

// Uses up to 15 significant digits with %g, so it drops trailing zeros and may use exponent form,
// then turns the point into a decimal comma.
std::string doubleText(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// Returns 1 for n ≤ 0; callers pass a non-negative exponent.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int k = 0; k < n; ++k)
        p *= 10;
    return p;
}

// Divides rounding half away from zero.
std::int64_t divRound(std::int64_t v, std::int64_t d) {
    // The divisor d is positive here. Example: v=-15, d=10 gives q=-1 and r=-5; 2·5 ≥ 10, so the
    // result is -2. For v=14 it is 1.
    const std::int64_t q = v / d, r = v % d;
    if (2 * (r < 0 ? -r : r) >= d)
        return q + (v < 0 ? -1 : 1);
    return q;
}

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

} // namespace

// Bounds-checks against names, which is taken to run parallel to the output XSQLDA's variables,
// and returns a pointer into that descriptor for the current row.
const XSQLVAR* FbDsql::Impl::var(int index) const {
    if (index < 0 || index >= static_cast<int>(names.size()))
        throw EDatabaseError("Nessun campo all'indice " + std::to_string(index));
    return &out.get()->sqlvar[index];
}

int FbDsql::fieldCount() const {
    return static_cast<int>(d_->names.size());
}
const std::string& FbDsql::fieldName(int index) const {
    // Called only for its out-of-range throw.
    d_->var(index);
    return d_->names[static_cast<std::size_t>(index)];
}
std::vector<std::string> FbDsql::fieldNames() const {
    return d_->names;
}

// Case-insensitive; with duplicate names the first match wins, and -1 means absent.
int FbDsql::fieldIndex(std::string_view name) const {
    for (std::size_t k = 0; k < d_->names.size(); ++k)
        if (iequals(d_->names[k], name))
            return static_cast<int>(k);
    return -1;
}
bool FbDsql::findField(std::string_view name) const {
    return fieldIndex(name) >= 0;
}

int fb::need(const FbDsql& q, std::string_view name) {
    const int k = q.fieldIndex(name);
    if (k < 0)
        throw EDatabaseError("Campo «" + std::string(name) + "» non trovato");
    return k;
}

namespace {

std::int64_t scaledInt(const XSQLVAR* v) {
    // The low bit of sqltype is the nullable flag, so it is masked before the type is compared.
    // The result is the stored integer without its scale; booleans give 0 or 1, and other types
    // give 0.
    switch (v->sqltype & ~1) {
    case SQL_SHORT: {
        ISC_SHORT x;
        // memcpy, because sqldata carries no alignment guarantee for the typed read.
        std::memcpy(&x, v->sqldata, sizeof x);
        return x;
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, v->sqldata, sizeof x);
        return x;
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, v->sqldata, sizeof x);
        return x;
    }
    case SQL_BOOLEAN:
        return static_cast<unsigned char>(v->sqldata[0]) != 0;
    default:
        return 0;
    }
}

double floatValue(const XSQLVAR* v) {
    // Only SQL_FLOAT is 4 bytes; every other kind routed here is read as an 8-byte double.
    if ((v->sqltype & ~1) == SQL_FLOAT) {
        float f;
        std::memcpy(&f, v->sqldata, sizeof f);
        return f;
    }
    double d;
    std::memcpy(&d, v->sqldata, sizeof d);
    return d;
}

TDateTime dateValue(const XSQLVAR* v) {
    switch (v->sqltype & ~1) {
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, v->sqldata, sizeof ts);
        // Shifts the ISC day number to the TDateTime epoch and adds the time as a day fraction.
        // Example: time 432000000 gives 0.5.
        return TDateTime(static_cast<double>(ts.timestamp_date - kDaysFrom1858To1899) +
                         static_cast<double>(ts.timestamp_time) / kTimeUnitsPerDay);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, v->sqldata, sizeof d);
        return TDateTime(static_cast<double>(d - kDaysFrom1858To1899));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, v->sqldata, sizeof t);
        return TDateTime(static_cast<double>(t) / kTimeUnitsPerDay);
    }
    default:
        return TDateTime();
    }
}

// Groups the SQL types by the conversion path the as* methods take.
enum class Kind { Text, Integer, Float, Date, Blob, Other };

Kind kindOf(const XSQLVAR* v) {
    switch (v->sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return Kind::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_BOOLEAN:
        return Kind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Kind::Float;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return Kind::Date;
    case SQL_BLOB:
        return Kind::Blob;
    default:
        return Kind::Other;
    }
}

std::string rawText(const XSQLVAR* v) {
    // A VARYING value is a 2-byte length followed by that many bytes.
    if ((v->sqltype & ~1) == SQL_VARYING) {
        ISC_SHORT len;
        std::memcpy(&len, v->sqldata, sizeof len);
        return std::string(v->sqldata + 2, static_cast<std::size_t>(len));
    }
    // A CHAR value fills sqllen bytes, padded with spaces; trailing spaces are removed, so an
    // all-space value becomes empty.
    std::size_t len = static_cast<std::size_t>(v->sqllen);
    while (len > 0 && v->sqldata[len - 1] == ' ')
        --len;
    return std::string(v->sqldata, len);
}

std::string dateText(TDateTime t) {
    std::string s = DateToStr(t);
    int h, m, sec, ms;
    t.decodeTime(h, m, sec, ms);
    // The time is appended only when hours, minutes or seconds are non-zero; milliseconds are
    // never shown.
    if (h || m || sec)
        s += " " + twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(sec);
    return s;
}

std::int64_t parseInteger(const std::string& text) {
    const std::string t = trim(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        neg = t[i++] == '-';
    // A sign alone or an empty string throws. At most 18 digits are allowed, so v*10 + digit stays
    // below the int64 limit.
    if (i == t.size() || t.size() - i > 18)
        throw EConvertError("'" + text + "' is not a valid integer value");
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            throw EConvertError("'" + text + "' is not a valid integer value");
        v = v * 10 + (t[i] - '0');
    }
    return neg ? -v : v;
}

double parseFloat(const std::string& text) {
    std::string t = trim(text);
    // Accepts a decimal comma as well as a point. The whole trimmed text must parse; trailing
    // characters or an empty string throw.
    std::replace(t.begin(), t.end(), ',', '.');
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size())
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return d;
}
} // namespace

std::string FbDsql::Impl::blobText(const XSQLVAR* v) const {
    // Resolves the transaction before the connection check, so a missing transaction fails first.
    FbTransaction& t = activeTr();
    if (!db || !db->connected())
        throw EDatabaseError("La transazione non è attiva");
    ISC_QUAD id;
    std::memcpy(&id, v->sqldata, sizeof id);
    ISC_STATUS_ARRAY st;
    BlobHandle blob;
    isc_open_blob2(st, db->d_->db.out(), t.d_->tr.out(), blob.out(), &id, 0, nullptr);
    check(st);
    std::string bytes;
    char seg[8192];
    // Reads 8192-byte segments. isc_segment means a partial segment and reading continues; any
    // other non-zero result ends the loop.
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(st, blob.out(), &got, sizeof seg, seg);
        if (r != 0 && r != isc_segment)
            break;
        bytes.append(seg, got);
    }
    // The normal end of a blob leaves isc_segstr_eof in the status, which is not an error. The
    // BlobHandle closes the blob when it leaves scope.
    if (failed(st) && st[1] != isc_segstr_eof)
        raise(st);
    return bytes;
}

bool FbDsql::isNull(int index) const {
    // nullAt is also true when no row is loaded, so every accessor reads "no row" as null.
    return d_->nullAt(d_->var(index));
}

std::string FbDsql::asString(int index) const {
    const XSQLVAR* v = d_->var(index);
    // Null gives an empty string, the same as an empty text value.
    if (d_->nullAt(v))
        return {};
    switch (kindOf(v)) {
    case Kind::Text:
        // CHAR and VARCHAR bytes are converted to UTF-8 by fbcharset. Blob content takes the same
        // conversion below.
        return fbcharset::toUtf8(rawText(v));
    case Kind::Integer:
        return decimalText(scaledInt(v), v->sqlscale);
    case Kind::Float:
        return doubleText(floatValue(v));
    case Kind::Date:
        return dateText(dateValue(v));
    case Kind::Blob:
        return fbcharset::toUtf8(d_->blobText(v));
    default:
        return {};
    }
}

std::int64_t FbDsql::asInteger(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return 0;
    switch (kindOf(v)) {
    case Kind::Integer:
        // A negative scale rounds half away from zero. Example: 12345 at scale -2 (123.45) gives
        // 123; 12350 gives 124.
        return v->sqlscale >= 0 ? scaledInt(v) * pow10(v->sqlscale)
                                : divRound(scaledInt(v), pow10(-v->sqlscale));
    case Kind::Float:
        return std::llround(floatValue(v));
    case Kind::Date:
        // Gives the whole-day part of the TDateTime value.
        return static_cast<std::int64_t>(std::floor(dateValue(v).value()));
    case Kind::Text:
    case Kind::Blob:
        // Text goes through asString, so the UTF-8 form is parsed; non-numeric text throws
        // EConvertError.
        return parseInteger(asString(index));
    default:
        return 0;
    }
}

Currency FbDsql::asCurrency(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return Currency();
    switch (kindOf(v)) {
    case Kind::Integer: {
        const int scale = v->sqlscale;
        const std::int64_t x = scaledInt(v);
        // Currency raw values carry four decimals. Example: x=12345, scale -2 gives raw 1234500.
        // Finer scales round: x=1234567, scale -6 gives raw 12346.
        return scale >= -4 ? Currency::fromRaw(x * pow10(4 + scale))
                           : Currency::fromRaw(divRound(x, pow10(-4 - scale)));
    }
    case Kind::Float:
        return Currency::fromDouble(floatValue(v));
    case Kind::Date:
        return Currency::fromDouble(dateValue(v).value());
    case Kind::Text:
    case Kind::Blob:
        return Currency::fromDouble(parseFloat(asString(index)));
    default:
        return Currency();
    }
}

TDateTime FbDsql::asDateTime(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return TDateTime();
    switch (kindOf(v)) {
    case Kind::Date:
        return dateValue(v);
    case Kind::Integer:
        // asInteger applies the scale and rounding, so a scaled value becomes a whole day number.
        return TDateTime(static_cast<double>(asInteger(index)));
    case Kind::Float:
        return TDateTime(floatValue(v));
    case Kind::Text:
    case Kind::Blob:
        return StrToDate(trim(asString(index)));
    default:
        return TDateTime();
    }
}

bool FbDsql::isFloatingPoint(int index) const {
    return kindOf(d_->var(index)) == Kind::Float;
}

double FbDsql::asDouble(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return 0.0;
    switch (kindOf(v)) {
    case Kind::Integer:
        // Example: 12345 at scale -2 gives 123.45. A positive scale makes the exponent negative,
        // which multiplies instead.
        return static_cast<double>(scaledInt(v)) / std::pow(10.0, -v->sqlscale);
    case Kind::Float:
        return floatValue(v);
    case Kind::Date:
        return dateValue(v).value();
    case Kind::Text:
    case Kind::Blob:
        return parseFloat(asString(index));
    default:
        return 0.0;
    }
}

Value FbDsql::value(int index) const {
    const XSQLVAR* v = d_->var(index);
    if (d_->nullAt(v))
        return {};
    switch (kindOf(v)) {
    case Kind::Text:
    case Kind::Blob:
        return asString(index);
    case Kind::Integer:
        // Only unscaled integers stay int64; scaled numerics and floats go through asCurrency's
        // four-decimal form.
        if (v->sqlscale == 0)
            return scaledInt(v);
        return asCurrency(index);
    case Kind::Float:
        return asCurrency(index);
    case Kind::Date:
        return dateValue(v);
    default:
        return {};
    }
}

bool FbDsql::isNull(std::string_view name) const {
    // need throws for an unknown name. The name-based accessors below work the same way.
    return isNull(need(*this, name));
}
std::string FbDsql::asString(std::string_view name) const {
    return asString(need(*this, name));
}
std::int64_t FbDsql::asInteger(std::string_view name) const {
    return asInteger(need(*this, name));
}
Currency FbDsql::asCurrency(std::string_view name) const {
    return asCurrency(need(*this, name));
}
TDateTime FbDsql::asDateTime(std::string_view name) const {
    return asDateTime(need(*this, name));
}
double FbDsql::asDouble(std::string_view name) const {
    return asDouble(need(*this, name));
}
Value FbDsql::value(std::string_view name) const {
    return value(need(*this, name));
}

} // namespace ledrix
