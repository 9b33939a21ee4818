#pragma once

// Private to the working table: its storage and the record behind TMemTable.

#include "platform/Errors.h"
#include "tables/FieldValue.h"
#include "tables/LocateIndex.h"
#include "tables/MemTable.h"
#include "tables/RowOrder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ledrix {

namespace memtable {

using Id = RowOrder::Id;
constexpr std::int64_t kNoRow = -1;

std::string lower(std::string_view s);

// The texts of one column packed in one buffer, 8 bytes per cell besides the characters:
// a staging table of 100,000 movements has some 5 million text cells, mostly short or empty,
// which as one std::string each took 32 bytes apiece. A longer text written over a cell goes
// to the end of the buffer; the few edits of a run leave little unused.
class TextCells {
public:
    void pushEmpty() {
        start_.push_back(0);
        length_.push_back(0);
    }
    std::string_view at(std::size_t id) const { return {bytes_.data() + start_[id], length_[id]}; }
    void set(std::size_t id, std::string_view v) {
        if (v.size() > length_[id]) {
            if (bytes_.size() + v.size() > std::numeric_limits<std::uint32_t>::max())
                throw Error("Testo troppo lungo per la tabella");
            start_[id] = static_cast<std::uint32_t>(bytes_.size());
            bytes_.append(v);
        } else {
            std::copy(v.begin(), v.end(), bytes_.begin() + start_[id]);
        }
        length_[id] = static_cast<std::uint32_t>(v.size());
    }

private:
    std::string bytes_;
    std::vector<std::uint32_t> start_, length_;
};

// One typed column; only the vector of its kind is used.
struct Column {
    TextCells text;
    std::vector<std::int64_t> num; // whole numbers, amounts (raw)
    std::vector<double> days;      // dates
    std::vector<std::uint8_t> null;
};

} // namespace memtable

struct TMemTable::Impl {
    using Id = memtable::Id;
    using Column = memtable::Column;
    static constexpr std::int64_t kNoRow = memtable::kNoRow;

    std::string name;
    std::vector<FieldDef> fields;
    std::unordered_map<std::string, int> byName; // lower-case name -> index
    std::vector<Column> cols;
    std::vector<std::uint8_t> alive;
    std::size_t rowCount = 0; // stored rows, deleted included

    std::string sortField;
    int sortIdx = -1;
    SortDirection dir = SortDirection::Ascending;
    bool placedByPosition = false; // an unsorted table that had a row inserted mid-way

    TableState state = TableState::Browse;
    std::vector<Value> buf;
    bool modified = false;
    std::size_t insertPos = RowOrder::npos; // positional insert pending

    RowOrder order;
    std::int64_t cur = kNoRow;
    std::int64_t savedCur = kNoRow; // current row before Append
    bool eof = true;
    std::int64_t nextRecId = 1;

    // Cached position of the current row, valid while the order has not changed.
    std::uint64_t orderVersion = 0;
    mutable std::uint64_t curPosVersion = ~std::uint64_t{0};
    mutable std::size_t curPos = 0;

    int disableCount = 0;
    std::vector<TableObserver*> observers;

    std::vector<LocateIndex> indexes;

    // --- fields ---
    const FieldDef& def(int f) const { return fields[static_cast<std::size_t>(f)]; }

    int indexOf(std::string_view n) const {
        const auto it = byName.find(memtable::lower(n));
        return it == byName.end() ? -1 : it->second;
    }
    int requireField(std::string_view n) const {
        const int i = indexOf(n);
        if (i < 0)
            throw Error("Campo «" + std::string(n) + "» non trovato");
        return i;
    }

    // --- cells ---
    Value cell(Id id, int f) const {
        const Column& c = cols[static_cast<std::size_t>(f)];
        if (c.null[id])
            return std::monostate{};
        const FieldType t = def(f).type;
        if (t == FieldType::Text)
            return std::string(c.text.at(id));
        if (isDateField(t))
            return TDateTime(c.days[id]);
        if (t == FieldType::Amount)
            return Currency::fromRaw(c.num[id]);
        return c.num[id];
    }

    void storeCell(Id id, int f, const Value& v) {
        Column& c = cols[static_cast<std::size_t>(f)];
        const FieldType t = def(f).type;
        const bool isNull = std::holds_alternative<std::monostate>(v);
        c.null[id] = isNull ? 1 : 0;
        if (t == FieldType::Text)
            c.text.set(id, isNull ? std::string_view() : std::get<std::string>(v));
        else if (isDateField(t))
            c.days[id] = isNull ? 0.0 : std::get<TDateTime>(v).value();
        else if (t == FieldType::Amount)
            c.num[id] = isNull ? 0 : std::get<Currency>(v).raw();
        else
            c.num[id] = isNull ? 0 : std::get<std::int64_t>(v);
    }

    Id newRow() {
        const Id id = static_cast<Id>(rowCount++);
        for (std::size_t f = 0; f < cols.size(); ++f) {
            Column& c = cols[f];
            const FieldType t = fields[f].type;
            if (t == FieldType::Text)
                c.text.pushEmpty();
            else if (isDateField(t))
                c.days.push_back(0.0);
            else
                c.num.push_back(0);
            c.null.push_back(1);
        }
        alive.push_back(1);
        return id;
    }

    // --- ordering ---
    int compareCells(Id a, Id b, int f) const {
        const Column& c = cols[static_cast<std::size_t>(f)];
        const bool na = c.null[a] != 0, nb = c.null[b] != 0;
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        const FieldType t = def(f).type;
        if (t == FieldType::Text) {
            const int r = c.text.at(a).compare(c.text.at(b));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        if (isDateField(t))
            return c.days[a] < c.days[b] ? -1 : (c.days[a] > c.days[b] ? 1 : 0);
        return c.num[a] < c.num[b] ? -1 : (c.num[a] > c.num[b] ? 1 : 0);
    }

    // Table order on a sorted table: by key then by order of adding, all reversed when
    // descending (so equal keys come newest first).
    bool before(Id a, Id b) const {
        int r = compareCells(a, b, sortIdx);
        if (r == 0)
            r = a < b ? -1 : (a > b ? 1 : 0);
        return dir == SortDirection::Ascending ? r < 0 : r > 0;
    }

    void resolveSort() { sortIdx = sortField.empty() ? -1 : indexOf(sortField); }

    void reorder() {
        std::vector<Id> ids = order.toVector();
        if (sortIdx >= 0) {
            std::sort(ids.begin(), ids.end(), [this](Id a, Id b) { return before(a, b); });
            placedByPosition = false;
        } else if (!placedByPosition) {
            std::sort(ids.begin(), ids.end());
        }
        order.assign(ids);
        ++orderVersion;
    }

    RowOrder::Place placeFor(Id id) const {
        if (sortIdx < 0)
            return order.placeAt(order.size());
        return order.placeBefore([this, id](Id other) { return before(id, other); });
    }

    std::size_t positionOfCur() const {
        if (curPosVersion != orderVersion) {
            curPos = order.positionOfId(static_cast<Id>(cur));
            curPosVersion = orderVersion;
        }
        return curPos;
    }

    void setCur(Id id, std::size_t pos) {
        cur = id;
        curPos = pos;
        curPosVersion = orderVersion;
    }

    // --- locate indexes (LocateIndex.cpp) ---
    std::string rowKey(Id id, const std::vector<int>& fs) const;
    LocateIndex& indexFor(const std::vector<int>& fs);
    void indexRow(Id id);                                            // a new row
    std::vector<std::string> indexKeys(Id id) const;                 // before an edit
    void reindexRow(Id id, const std::vector<std::string>& oldKeys); // after it
    void unindexRow(Id id);                                          // a deleted row

    // --- posting (MemTable.cpp) ---
    void postInsert();
    void postEdit();

    // --- notifications ---
    bool notifying() const { return disableCount == 0 && !observers.empty(); }
    template <class F> void notify(F f) {
        if (notifying())
            for (TableObserver* o : std::vector<TableObserver*>(observers))
                f(*o);
    }
    void reset() {
        notify([](TableObserver& o) { o.beginReset(); });
        notify([](TableObserver& o) { o.endReset(); });
    }

    // --- state ---
    void checkActive() const {
        if (state == TableState::Inactive)
            throw Error("La tabella è chiusa: l'operazione non si può eseguire");
    }
    bool editing() const { return state == TableState::Edit || state == TableState::Insert; }
};

} // namespace ledrix
