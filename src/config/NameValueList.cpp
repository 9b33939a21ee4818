/*
 * Keeps "name=value" lines as plain strings and splits each one at its first '=' whenever it is
 * read, so names and values are never stored apart. Lookup by name ignores letter case and returns
 * the first match. A line without '=' has an empty name and an empty value.
 */
#include "config/NameValueList.h"

#include "platform/Utf8.h"

namespace ledrix {

void TNameValueList::Add(std::string_view name, std::string_view value) {
    // Duplicate names are not refused; lookups then find the first.
    lines_.push_back(std::string(name) + "=" + std::string(value));
}

void TNameValueList::Delete(std::size_t index) {
    // An index past the end is ignored rather than reported.
    if (index < lines_.size())
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool TNameValueList::hasSeparator(std::size_t index) const {
    // at() throws std::out_of_range for a bad index, as in Name and Value.
    return lines_.at(index).find('=') != std::string::npos;
}

std::string TNameValueList::Name(std::size_t index) const {
    const std::string& line = lines_.at(index);
    const std::size_t eq = line.find('=');
    // Splitting at the first '=' lets the value contain '=': "a=b=c" gives name "a" and value
    // "b=c".
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TNameValueList::Value(std::size_t index) const {
    const std::string& line = lines_.at(index);
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TNameValueList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::size_t eq = lines_[i].find('=');
        // A line without '=' never matches, not even an empty name.
        if (eq != std::string::npos && SameText(std::string_view(lines_[i]).substr(0, eq), name))
            return static_cast<int>(i);
    }
    return -1;
}

bool TNameValueList::find(std::string_view name, std::string& value) const {
    const int i = IndexOfName(name);
    if (i < 0)
        return false;
    value = Value(static_cast<std::size_t>(i));
    return true;
}

// The result is an empty string both for a missing name and for an empty value.
std::string TNameValueList::values(std::string_view name) const {
    std::string value;
    find(name, value);
    return value;
}

} // namespace ledrix
