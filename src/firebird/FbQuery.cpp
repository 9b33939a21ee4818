// FbQuery (a SELECT walked forward) and FbStatement (single use).
#include "firebird/FbInternal.h"
#include "platform/Errors.h"

namespace ledrix {

using namespace fb;

void FbQuery::open() {
    if (active())
        return; // as the original: an open query is not read again
    run();
}

// On an inactive query, runs it. When the query is active it reruns only once the cursor has moved
// past row 1, or has reached the end after reading rows. At row 1 it stays put, and so does an
// active query with no rows read yet.
void FbQuery::first() {
    if (!active()) {
        run();
        return;
    }
    if (d_->rowNo > 1 || (d_->atEof && d_->rowNo > 0))
        run();
}

namespace {
// Values of the same alternative compare directly; a null matches only a null.
bool equalValue(const Value& field, const Value& wanted) {
    if (field.index() == wanted.index())
        return field == wanted;
    if (std::holds_alternative<std::monostate>(field) ||
        std::holds_alternative<std::monostate>(wanted))
        return false;
    // Mixed kinds: compare numerically where both are numbers.
    auto num = [](const Value& v, Currency& out) {
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return out = Currency::fromInt(*i), true;
        if (const auto* c = std::get_if<Currency>(&v))
            return out = *c, true;
        return false;
    };
    // An integer is widened to Currency, so an int64 of 5 equals a Currency of 5.
    Currency a, b;
    if (num(field, a) && num(wanted, b))
        return a == b;
    // An integer matches a string only in its plain decimal form: 5 matches "5" but not "05". A
    // Currency never matches a string.
    if (const auto* s = std::get_if<std::string>(&wanted)) {
        if (const auto* i = std::get_if<std::int64_t>(&field))
            return std::to_string(*i) == *s;
    }
    if (const auto* s = std::get_if<std::string>(&field)) {
        if (const auto* i = std::get_if<std::int64_t>(&wanted))
            return std::to_string(*i) == *s;
    }
    return false;
}
} // namespace

// Starts from the first row, then scans forward with next() and stops on the first row whose key
// fields all match. The cursor stays on that row, or at the end when it returns false.
bool FbQuery::locate(std::string_view keyFields, const std::vector<Value>& values) {
    first();
    std::vector<int> idx;
    std::size_t start = 0;
    // Splits on ';' and trims each name. "A;B" gives A and B, and a trailing ';' adds nothing. An
    // empty name before a ';' goes to need, which throws unless a field has that name.
    while (start <= keyFields.size()) {
        const std::size_t semi = std::min(keyFields.find(';', start), keyFields.size());
        const std::string name = trim(keyFields.substr(start, semi - start));
        if (!name.empty() || semi < keyFields.size())
            idx.push_back(need(*this, name));
        start = semi + 1;
    }
    // An empty key list with no values matches the first row, if there is one.
    if (idx.size() != values.size())
        throw EDatabaseError("Locate: " + std::to_string(idx.size()) + " fields, " +
                             std::to_string(values.size()) + " values");
    for (; !eof(); next()) {
        bool all = true;
        for (std::size_t k = 0; k < idx.size() && all; ++k)
            all = equalValue(value(idx[k]), values[k]);
        if (all)
            return true;
    }
    return false;
}

void FbStatement::execute() {
    run();
}

} // namespace ledrix
