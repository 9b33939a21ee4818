// The locate indexes of a working table, and Locate itself.
#include "tables/LocateIndex.h"

#include "tables/MemTableImpl.h"

#include <cstring>

namespace ledrix {

namespace {

// Copies raw bytes in machine order; keys are only compared for equality, never sorted.
void appendBytes(std::string& k, const void* p, std::size_t n) {
    k.append(static_cast<const char*>(p), n);
}

} // namespace

// Each part starts with a tag byte, 0 for null and 1 for a value, so null never equals a value.
// Text carries a 32-bit length first, so parts cannot run together: "ab"+"c" and "a"+"bc" give
// different keys.
void appendKeyPart(std::string& k, const Value& v, FieldType t) {
    if (std::holds_alternative<std::monostate>(v)) {
        k.push_back('\0');
        return;
    }
    k.push_back('\1');
    if (t == FieldType::Text) {
        const std::string& s = std::get<std::string>(v);
        const auto n = static_cast<std::uint32_t>(s.size());
        appendBytes(k, &n, sizeof n);
        k += s;
    } else if (isDateField(t)) {
        double d = std::get<TDateTime>(v).value();
        // Since -0.0 == 0.0, this assignment turns negative zero into positive zero, so both give
        // the same key bytes.
        if (d == 0.0)
            d = 0.0; // one zero
        appendBytes(k, &d, sizeof d);
    } else {
        const std::int64_t n =
            t == FieldType::Amount ? std::get<Currency>(v).raw() : std::get<std::int64_t>(v);
        appendBytes(k, &n, sizeof n);
    }
}

// Removes only one entry matching both key and id; if none is found, nothing changes.
void LocateIndex::remove(const std::string& key, Id id) {
    auto [a, b] = map_.equal_range(key);
    for (; a != b; ++a)
        if (a->second == id) {
            map_.erase(a);
            return;
        }
}

// Builds the key from the stored cells in the order of `fs`, with the same encoding that Locate
// uses on converted values, so equal values give equal keys.
std::string TMemTable::Impl::rowKey(Id id, const std::vector<int>& fs) const {
    std::string k;
    for (const int f : fs)
        appendKeyPart(k, cell(id, f), def(f).type);
    return k;
}

// Finds an index by an identical field list, where order matters, so "a;b" and "b;a" get separate
// indexes. A new index scans ids up to rowCount and skips deleted ones.
LocateIndex& TMemTable::Impl::indexFor(const std::vector<int>& fs) {
    for (LocateIndex& ix : indexes)
        if (ix.fields() == fs)
            return ix;
    LocateIndex ix(fs);
    ix.reserve(order.size());
    for (std::size_t id = 0; id < rowCount; ++id)
        if (alive[id])
            ix.add(rowKey(static_cast<Id>(id), fs), static_cast<Id>(id));
    indexes.push_back(std::move(ix));
    // The returned reference points into the vector; a later index creation can move it, so it
    // must not be kept across calls.
    return indexes.back();
}

void TMemTable::Impl::indexRow(Id id) {
    for (LocateIndex& ix : indexes)
        ix.add(rowKey(id, ix.fields()), id);
}

// Keys must be taken before the cells change; reindexRow pairs them with the indexes by position.
std::vector<std::string> TMemTable::Impl::indexKeys(Id id) const {
    std::vector<std::string> keys;
    keys.reserve(indexes.size());
    for (const LocateIndex& ix : indexes)
        keys.push_back(rowKey(id, ix.fields()));
    return keys;
}

// Touches only indexes whose key changed; `oldKeys` must come from indexKeys with the same set of
// indexes.
void TMemTable::Impl::reindexRow(Id id, const std::vector<std::string>& oldKeys) {
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        std::string key = rowKey(id, indexes[i].fields());
        if (key != oldKeys[i]) {
            indexes[i].remove(oldKeys[i], id);
            indexes[i].add(std::move(key), id);
        }
    }
}

// Keys are computed from the current cells, so this must run before the row's cells are cleared.
void TMemTable::Impl::unindexRow(Id id) {
    for (LocateIndex& ix : indexes)
        ix.remove(rowKey(id, ix.fields()), id);
}

bool TMemTable::Locate(std::string_view keyFields, const std::vector<Value>& values) {
    Impl& d = *d_;
    d.checkActive();
    // A pending edit is posted first, so the indexes reflect it.
    if (d.editing())
        Post();
    std::vector<int> fs;
    std::size_t start = 0;
    while (true) {
        const std::size_t semi = keyFields.find(';', start);
        std::string_view part = keyFields.substr(
            start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        // Splits the names on ';' and trims spaces from each.
        fs.push_back(d.requireField(part));
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    if (fs.size() != values.size())
        throw Error("Ricerca su " + std::to_string(fs.size()) + " campi con " +
                    std::to_string(values.size()) + " valori");
    std::string key;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        Value v;
        // A value that cannot be converted losslessly cannot match any row, so the result is false
        // rather than an error.
        if (!convertValue(d.def(fs[i]), values[i], v, true, nullptr))
            return false;
        appendKeyPart(key, v, d.def(fs[i]).type);
    }
    const LocateIndex& ix = d.indexFor(fs);
    auto [a, b] = ix.find(key);
    if (a == b)
        return false;
    LocateIndex::Id best = a->second;
    // With several matches, picks the row that comes first in the current order. A sorted table
    // uses before(); an unsorted table without middle inserts uses the smallest id; otherwise it
    // compares actual positions.
    if (std::next(a) != b) {
        if (d.sortIdx >= 0) {
            for (auto it = std::next(a); it != b; ++it)
                if (d.before(it->second, best))
                    best = it->second;
        } else if (!d.placedByPosition) {
            for (auto it = std::next(a); it != b; ++it)
                best = std::min(best, it->second);
        } else {
            std::size_t bestPos = d.order.positionOfId(best);
            for (auto it = std::next(a); it != b; ++it) {
                const std::size_t p = d.order.positionOfId(it->second);
                if (p < bestPos) {
                    bestPos = p;
                    best = it->second;
                }
            }
        }
    }
    d.cur = best;
    // Marks the cached cursor position as unknown, since the cursor moved without a known
    // position.
    d.curPosVersion = ~std::uint64_t{0};
    d.eof = false;
    return true;
}

} // namespace ledrix
