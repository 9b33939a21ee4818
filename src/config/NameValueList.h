#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

// An ordered, unsorted list of "name=value" lines. A line splits at its first "="; a line
// without "=" has an empty name and value and is never found. Lookups compare names ignoring
// letter case and see only the first matching line.
class TNameValueList {
public:
    TNameValueList() = default;

    std::size_t Count() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    void Clear() { lines_.clear(); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    // Appends "name=value".
    void Add(std::string_view name, std::string_view value);
    void Delete(std::size_t index);

    const std::vector<std::string>& lines() const { return lines_; }
    void setLines(std::vector<std::string> lines) { lines_ = std::move(lines); }
    const std::string& operator[](std::size_t index) const { return lines_.at(index); }

    // The name (before the first "=") and the value (after it) of line `index`; both empty
    // for a line without "=".
    std::string Name(std::size_t index) const;
    std::string Value(std::size_t index) const;
    bool hasSeparator(std::size_t index) const;

    // Index of the first line whose name equals `name` ignoring case, or -1.
    int IndexOfName(std::string_view name) const;
    // First match: true and its value, or false (value left untouched).
    bool find(std::string_view name, std::string& value) const;
    // The value of the first match, or the empty text when there is none.
    std::string values(std::string_view name) const;

    friend bool operator==(const TNameValueList&, const TNameValueList&) = default;

private:
    std::vector<std::string> lines_;
};

} // namespace ledrix
