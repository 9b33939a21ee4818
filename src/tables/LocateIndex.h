#pragma once

// A working table's index for Locate over one list of fields: the key of each row's values
// to the row ids. Built on the first Locate over those fields, then kept up to date.

#include "tables/MemTable.h"
#include "tables/RowOrder.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ledrix {

// Appends one value, already of its field's kind, to a key.
void appendKeyPart(std::string& key, const Value& v, FieldType t);

class LocateIndex {
public:
    using Id = RowOrder::Id;
    using Map = std::unordered_multimap<std::string, Id>;

    explicit LocateIndex(std::vector<int> fields) : fields_(std::move(fields)) {}

    const std::vector<int>& fields() const { return fields_; }
    void reserve(std::size_t n) { map_.reserve(n); }
    void add(std::string key, Id id) { map_.emplace(std::move(key), id); }
    void remove(const std::string& key, Id id);
    std::pair<Map::const_iterator, Map::const_iterator> find(const std::string& key) const {
        return map_.equal_range(key);
    }

private:
    std::vector<int> fields_;
    Map map_;
};

} // namespace ledrix
