/*
 * Keeps row ids in table order as a sequence of blocks. seq_ lists pool_ block indexes by rank,
 * blockOf_ maps each id to its block, and emptied blocks go to free_ for reuse. prefix_ counts the
 * rows before each rank, and rankOf_ gives each block's rank; both are rebuilt lazily when their
 * dirty flag is set, so a run of inserts or erases only shifts ids within one block. A block that
 * grows past kMaxBlock is split in half.
 */
#include "tables/RowOrder.h"

#include <algorithm>
#include <stdexcept>

namespace ledrix {

// Both caches are marked dirty so the next lookup rebuilds them against the empty sequence.
void RowOrder::clear() {
    pool_.clear();
    seq_.clear();
    free_.clear();
    blockOf_.clear();
    size_ = 0;
    rankOf_.clear();
    prefix_.clear();
    ranksDirty_ = prefixDirty_ = true;
}

void RowOrder::refreshRanks() const {
    if (!ranksDirty_)
        return;
    // Freed blocks, which are not in seq_, keep kNone.
    rankOf_.assign(pool_.size(), kNone);
    for (std::size_t r = 0; r < seq_.size(); ++r)
        rankOf_[seq_[r]] = static_cast<std::uint32_t>(r);
    ranksDirty_ = false;
}

void RowOrder::refreshPrefix() const {
    if (!prefixDirty_)
        return;
    // The extra last entry holds the total; blocks of 3 and 4 rows give {0, 3, 7}.
    prefix_.resize(seq_.size() + 1);
    std::size_t sum = 0;
    for (std::size_t r = 0; r < seq_.size(); ++r) {
        prefix_[r] = sum;
        sum += pool_[seq_[r]].size();
    }
    prefix_[seq_.size()] = sum;
    prefixDirty_ = false;
}

std::size_t RowOrder::offsetIn(const std::vector<Id>& block, Id id) const {
    const auto it = std::find(block.begin(), block.end(), id);
    return static_cast<std::size_t>(it - block.begin());
}

RowOrder::Place RowOrder::placeAt(std::size_t pos) const {
    if (pos > size_)
        throw std::out_of_range("posizione di riga fuori dalla tabella");
    // With no rows, the place is rank 0 offset 0, which insert takes as the start of a fresh
    // block.
    if (seq_.empty())
        return {};
    // Appending is answered from the last block alone, without rebuilding the prefix sums.
    if (pos == size_)
        return {seq_.size() - 1, pool_[seq_.back()].size()};
    refreshPrefix();
    // Last rank whose first row is at or before pos.
    const auto it = std::upper_bound(prefix_.begin(), prefix_.begin() + seq_.size(), pos);
    // With prefix {0, 3, 7} and pos 5, upper_bound stops past 3, giving rank 1 offset 2.
    const std::size_t rank = static_cast<std::size_t>(it - prefix_.begin()) - 1;
    return {rank, pos - prefix_[rank]};
}

std::size_t RowOrder::positionOf(Place p) const {
    if (seq_.empty())
        return 0;
    refreshPrefix();
    return prefix_[p.rank] + p.offset;
}

void RowOrder::insert(Place p, Id id) {
    // Growing at least twofold keeps ids added one by one from resizing each time; new entries are
    // kNone.
    if (id >= blockOf_.size())
        blockOf_.resize(std::max<std::size_t>(id + 1, blockOf_.size() * 2), kNone);
    // The first row takes a freed block or a new one, and any given place becomes the block's
    // start.
    if (seq_.empty()) {
        std::uint32_t b;
        if (!free_.empty()) {
            b = free_.back();
            free_.pop_back();
        } else {
            b = static_cast<std::uint32_t>(pool_.size());
            pool_.emplace_back();
        }
        seq_.push_back(b);
        ranksDirty_ = true;
        p = {};
    }
    const std::uint32_t b = seq_[p.rank];
    std::vector<Id>& block = pool_[b];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(p.offset), id);
    blockOf_[id] = b;
    ++size_;
    prefixDirty_ = true;
    // The upper half moves to a block at the next rank, and its ids are repointed, so ranks
    // change.
    if (block.size() > kMaxBlock) {
        std::uint32_t nb;
        if (!free_.empty()) {
            nb = free_.back();
            free_.pop_back();
        } else {
            nb = static_cast<std::uint32_t>(pool_.size());
            pool_.emplace_back();
        }
        std::vector<Id>& left = pool_[b]; // re-taken: emplace_back may have moved the pool
        std::vector<Id>& right = pool_[nb];
        const std::size_t half = left.size() / 2;
        right.assign(left.begin() + static_cast<std::ptrdiff_t>(half), left.end());
        left.resize(half);
        for (const Id moved : right)
            blockOf_[moved] = nb;
        seq_.insert(seq_.begin() + static_cast<std::ptrdiff_t>(p.rank) + 1, nb);
        ranksDirty_ = true;
    }
}

void RowOrder::erase(Id id) {
    if (!contains(id))
        return;
    const std::uint32_t b = blockOf_[id];
    std::vector<Id>& block = pool_[b];
    // offsetIn searches linearly, but only within one block, which splitting keeps near kMaxBlock.
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(offsetIn(block, id)));
    blockOf_[id] = kNone;
    --size_;
    prefixDirty_ = true;
    // An empty block is taken out of seq_ so every rank keeps at least one row, which next needs
    // when it takes front(); ranks are refreshed first because rankOf_ may be stale.
    if (block.empty()) {
        refreshRanks();
        seq_.erase(seq_.begin() + rankOf_[b]);
        free_.push_back(b);
        ranksDirty_ = true;
    }
}

void RowOrder::assign(const std::vector<Id>& ids) {
    clear();
    // Blocks are filled to half of kMaxBlock, leaving room for inserts before any split.
    const std::size_t chunk = kMaxBlock / 2;
    for (std::size_t i = 0; i < ids.size(); i += chunk) {
        const std::size_t end = std::min(ids.size(), i + chunk);
        const auto b = static_cast<std::uint32_t>(pool_.size());
        pool_.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(i),
                           ids.begin() + static_cast<std::ptrdiff_t>(end));
        seq_.push_back(b);
    }
    Id maxId = 0;
    for (const Id id : ids)
        maxId = std::max(maxId, id);
    blockOf_.assign(ids.empty() ? 0 : maxId + 1, kNone);
    for (std::size_t r = 0; r < seq_.size(); ++r)
        for (const Id id : pool_[seq_[r]])
            blockOf_[id] = seq_[r];
    size_ = ids.size();
}

RowOrder::Id RowOrder::at(std::size_t pos) const {
    if (pos >= size_)
        throw std::out_of_range("posizione di riga fuori dalla tabella");
    const Place p = placeAt(pos);
    return pool_[seq_[p.rank]][p.offset];
}

std::size_t RowOrder::positionOfId(Id id) const {
    if (!contains(id))
        return npos;
    refreshRanks();
    const std::uint32_t b = blockOf_[id];
    return positionOf({rankOf_[b], offsetIn(pool_[b], id)});
}

// The successor is the next id in the same block, or else the first id of the next rank; false at
// the end or for an id not in the order.
bool RowOrder::next(Id id, Id& out) const {
    if (!contains(id))
        return false;
    const std::uint32_t b = blockOf_[id];
    const std::vector<Id>& block = pool_[b];
    const std::size_t off = offsetIn(block, id);
    if (off + 1 < block.size()) {
        out = block[off + 1];
        return true;
    }
    refreshRanks();
    const std::size_t rank = rankOf_[b];
    if (rank + 1 >= seq_.size())
        return false;
    out = pool_[seq_[rank + 1]].front();
    return true;
}

std::vector<RowOrder::Id> RowOrder::toVector() const {
    std::vector<Id> out;
    out.reserve(size_);
    for (const std::uint32_t b : seq_)
        out.insert(out.end(), pool_[b].begin(), pool_[b].end());
    return out;
}

} // namespace ledrix
