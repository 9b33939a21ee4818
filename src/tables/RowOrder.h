#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ledrix {

// The order of a table's rows as a list of row ids split into blocks, so that a row can be
// put anywhere in O(block) time and found by position in O(log n); a flat vector would move
// half the table on every insertion into a sorted table.
class RowOrder {
public:
    using Id = std::uint32_t;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Where an id goes: block rank in the list and offset inside that block.
    struct Place {
        std::size_t rank = 0;
        std::size_t offset = 0;
    };

    void clear();
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The place before the first id for which `goesBefore(id)` is true (the predicate must be
    // false for a prefix of the list and true for the rest); the end when there is none.
    template <class Pred> Place placeBefore(Pred goesBefore) const;
    Place placeAt(std::size_t pos) const; // pos == size() gives the end
    std::size_t positionOf(Place p) const;

    void insert(Place p, Id id);
    void erase(Id id);
    // Replaces the whole list by `ids`, in that order.
    void assign(const std::vector<Id>& ids);

    Id at(std::size_t pos) const;
    std::size_t positionOfId(Id id) const; // npos when absent
    bool contains(Id id) const { return id < blockOf_.size() && blockOf_[id] != kNone; }
    // The id after `id` in order; false at the end.
    bool next(Id id, Id& out) const;
    Id front() const { return pool_[seq_.front()].front(); }
    Id back() const { return pool_[seq_.back()].back(); }
    std::vector<Id> toVector() const;

private:
    static constexpr std::size_t kMaxBlock = 1024;
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

    void refreshRanks() const;
    void refreshPrefix() const;
    std::size_t offsetIn(const std::vector<Id>& block, Id id) const;

    std::vector<std::vector<Id>> pool_;  // blocks, by stable block number
    std::vector<std::uint32_t> seq_;     // block numbers in order
    std::vector<std::uint32_t> free_;    // unused block numbers
    std::vector<std::uint32_t> blockOf_; // row id -> block number
    std::size_t size_ = 0;
    mutable std::vector<std::uint32_t> rankOf_; // block number -> rank in seq_
    mutable bool ranksDirty_ = true;
    mutable std::vector<std::size_t> prefix_; // rows before each rank
    mutable bool prefixDirty_ = true;
};

template <class Pred> RowOrder::Place RowOrder::placeBefore(Pred goesBefore) const {
    if (seq_.empty())
        return {};
    // First block whose last id must follow the new one.
    std::size_t lo = 0, hi = seq_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (goesBefore(pool_[seq_[mid]].back()))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == seq_.size())
        return {seq_.size() - 1, pool_[seq_.back()].size()};
    const std::vector<Id>& block = pool_[seq_[lo]];
    std::size_t a = 0, b = block.size();
    while (a < b) {
        const std::size_t mid = (a + b) / 2;
        if (goesBefore(block[mid]))
            b = mid;
        else
            a = mid + 1;
    }
    return {lo, a};
}

} // namespace ledrix
