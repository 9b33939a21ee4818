/*
 * Keeps a named table in memory, one typed vector per field, with a current row, an edit buffer
 * and an optional sort on one field. Each stored row gets the id equal to the row count at its
 * creation and keeps it; deleting only marks the id dead and takes it out of the RowOrder, which
 * holds the visible order of ids. Edit or Append fill a buffer that TField setters convert to each
 * field's kind, and Post writes it back, places the row and updates every locate index built so
 * far. Observers hear begin/end pairs around inserts, removals, changes and resets unless controls
 * are disabled.
 */
#include "data/MemTable.h"

#include "data/FieldText.h"
#include "data/RowOrder.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace ledrix {

namespace {

using Id = RowOrder::Id;
// cur and savedCur hold a row id, or -1 when there is no current row.
constexpr std::int64_t kNoRow = -1;

// Lowers only A-Z, so field names match case-insensitively for ASCII letters while any other byte,
// UTF-8 included, must match exactly.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Names used in conversion error messages; all three whole-number kinds read "Integer", and
// "Variant" is returned only for a value outside the listed kinds.
const char* typeName(FieldType t) {
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
        return "Integer";
    case FieldType::Text:
        return "String";
    case FieldType::Date:
    case FieldType::DateTime:
        return "DateTime";
    case FieldType::Amount:
        return "Currency";
    }
    return "Variant";
}

// AutoInc counts as whole so RecId goes through the whole-number conversions, though rangeCheck
// lets it take any 64-bit value.
bool isWhole(FieldType t) {
    return t == FieldType::AutoInc || t == FieldType::Integer || t == FieldType::SmallInt;
}

bool isDate(FieldType t) {
    return t == FieldType::Date || t == FieldType::DateTime;
}

// The texts of one column packed in one buffer, 8 bytes per cell besides the characters:
// a staging table of 100,000 movements has some 5 million text cells, mostly short or empty,
// which as one std::string each took 32 bytes apiece. A longer text written over a cell goes
// to the end of the buffer; the few edits of a run leave little unused.
class TextCells {
public:
    // A new cell points at offset 0 with length 0, so it reads as "" without growing the byte
    // buffer.
    void pushEmpty() {
        start_.push_back(0);
        length_.push_back(0);
    }
    // The view points into bytes_, so a later set that appends may invalidate it; callers copy it
    // at once or use it within one comparison.
    std::string_view at(std::size_t id) const { return {bytes_.data() + start_[id], length_[id]}; }
    // A text no longer than the cell's current length is written over the old bytes; a longer one
    // is appended and the cell repointed. Example: a 5-byte cell set to "abc" keeps its start and
    // gets length 3, so a following 4-byte text no longer fits and goes to the end.
    void set(std::size_t id, std::string_view v) {
        if (v.size() > length_[id]) {
            // Offsets and lengths are 32-bit, so the check comes before appending to keep every
            // offset representable.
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
    // One byte per row, 1 when the cell is null; readers check it first, since the typed vector
    // holds 0 or empty text for a null.
    std::vector<std::uint8_t> null;
};

// Rounds an amount to whole units, halves away from zero.
std::int64_t roundAmount(Currency c) {
    const std::int64_t r = c.raw();
    return r >= 0 ? (r + 5000) / 10000 : -((-r + 5000) / 10000);
}

// Copies the object's bytes as they sit in memory, so keys follow the machine's byte order; they
// are only compared with keys built the same way in this process.
void appendBytes(std::string& k, const void* p, std::size_t n) {
    k.append(static_cast<const char*>(p), n);
}

} // namespace

struct TMemTable::Impl {
    std::string name;
    std::vector<FieldDef> fields;
    std::unordered_map<std::string, int> byName; // lower-case name -> index
    std::vector<Column> cols;
    // alive[id] drops to 0 when the row is deleted; its cells stay in the columns so no other id
    // moves.
    std::vector<std::uint8_t> alive;
    std::size_t rowCount = 0; // stored rows, deleted included

    std::string sortField;
    int sortIdx = -1;
    SortDirection dir = SortDirection::Ascending;
    bool placedByPosition = false; // an unsorted table that had a row inserted mid-way

    TableState state = TableState::Browse;
    // The edit buffer: one value per field in Edit or Insert, each already in its field's kind;
    // empty in Browse.
    std::vector<Value> buf;
    bool modified = false;
    std::size_t insertPos = RowOrder::npos; // positional insert pending

    // Visible rows as ids in table order; deleted ids are not in it, so its size is RecordCount.
    RowOrder order;
    std::int64_t cur = kNoRow;
    std::int64_t savedCur = kNoRow; // current row before Append
    // True on an empty table, after Open and after Next has passed the last row.
    bool eof = true;
    // The RecId the next appended row gets; deletes never hand a number back, only Close restarts
    // at 1.
    std::int64_t nextRecId = 1;

    // Cached position of the current row, valid while the order has not changed.
    std::uint64_t orderVersion = 0;
    // All ones marks the cache stale; orderVersion starts at 0, so the first positionOfCur always
    // looks the position up.
    mutable std::uint64_t curPosVersion = ~std::uint64_t{0};
    mutable std::size_t curPos = 0;

    // Nesting depth of DisableControls; observers hear nothing while it is above zero.
    int disableCount = 0;
    std::vector<TableObserver*> observers;

    // A hash index for one list of fields, keyed by rowKey; a multimap because several rows may
    // share a key.
    struct LocateIndex {
        std::vector<int> fields;
        std::unordered_multimap<std::string, Id> map;
    };
    std::vector<LocateIndex> indexes;

    // --- fields ---
    const FieldDef& def(int f) const { return fields[static_cast<std::size_t>(f)]; }

    int indexOf(std::string_view n) const {
        const auto it = byName.find(lower(n));
        return it == byName.end() ? -1 : it->second;
    }
    int requireField(std::string_view n) const {
        const int i = indexOf(n);
        if (i < 0)
            throw Error("Field '" + std::string(n) + "' not found");
        return i;
    }

    // --- cells ---
    bool cellNull(Id id, int f) const { return cols[static_cast<std::size_t>(f)].null[id] != 0; }

    // Builds a Value of the field's own kind: text as std::string, dates as TDateTime, amounts as
    // Currency, the whole-number kinds as int64.
    Value cell(Id id, int f) const {
        const Column& c = cols[static_cast<std::size_t>(f)];
        if (c.null[id])
            return std::monostate{};
        const FieldType t = def(f).type;
        if (t == FieldType::Text)
            return std::string(c.text.at(id));
        if (isDate(t))
            return TDateTime(c.days[id]);
        if (t == FieldType::Amount)
            return Currency::fromRaw(c.num[id]);
        return c.num[id];
    }

    // Expects v already in the field's kind, as toField and cell give it; another kind makes
    // std::get throw bad_variant_access. A null writes 0 or empty text so no old value lingers.
    void storeCell(Id id, int f, const Value& v) {
        Column& c = cols[static_cast<std::size_t>(f)];
        const FieldType t = def(f).type;
        const bool isNull = std::holds_alternative<std::monostate>(v);
        c.null[id] = isNull ? 1 : 0;
        if (t == FieldType::Text)
            c.text.set(id, isNull ? std::string_view() : std::get<std::string>(v));
        else if (isDate(t))
            c.days[id] = isNull ? 0.0 : std::get<TDateTime>(v).value();
        else if (t == FieldType::Amount)
            c.num[id] = isNull ? 0 : std::get<Currency>(v).raw();
        else
            c.num[id] = isNull ? 0 : std::get<std::int64_t>(v);
    }

    // Grows every column by one null cell and marks the row alive; since the id is the old count,
    // ids index the column vectors directly.
    Id newRow() {
        const Id id = static_cast<Id>(rowCount++);
        for (std::size_t f = 0; f < cols.size(); ++f) {
            Column& c = cols[f];
            const FieldType t = fields[f].type;
            if (t == FieldType::Text)
                c.text.pushEmpty();
            else if (isDate(t))
                c.days.push_back(0.0);
            else
                c.num.push_back(0);
            c.null.push_back(1);
        }
        alive.push_back(1);
        return id;
    }

    // --- conversion of a value to a field's own kind ---
    // `exact` (locate): only lossless conversions, no cutting; failures give false.
    bool convert(int f, const Value& in, Value& out, bool exact, std::string* err) const {
        const FieldDef& d = def(f);
        const FieldType t = d.type;
        auto fail = [&](std::string msg) {
            if (err)
                *err = std::move(msg);
            return false;
        };
        auto castError = [&](const char* from) {
            return fail(std::string("Could not convert variant of type (") + from +
                        ") into type (" + typeName(t) + ")");
        };
        // Integer fields take the 32-bit range, SmallInt the 16-bit one, AutoInc any int64.
        // Example: 40000 into a SmallInt fails with "The allowed range is -32768 to 32767".
        auto rangeCheck = [&](std::int64_t v) {
            std::int64_t lo = std::numeric_limits<std::int32_t>::min();
            std::int64_t hi = std::numeric_limits<std::int32_t>::max();
            if (t == FieldType::SmallInt) {
                lo = std::numeric_limits<std::int16_t>::min();
                hi = std::numeric_limits<std::int16_t>::max();
            }
            if (t != FieldType::AutoInc && (v < lo || v > hi))
                return fail(std::to_string(v) + " is not a valid value for field '" + d.name +
                            "'. The allowed range is " + std::to_string(lo) + " to " +
                            std::to_string(hi));
            out = v;
            return true;
        };

        // Null goes into any kind unchanged.
        if (std::holds_alternative<std::monostate>(in)) {
            out = std::monostate{};
            return true;
        }
        if (const auto* s = std::get_if<std::string>(&in)) {
            if (t == FieldType::Text) {
                // Editing cuts text to the field's size; locate keeps it whole, so a search text
                // longer than the field never equals a stored value.
                out = exact ? *s : cutToChars(*s, d.size);
                return true;
            }
            // When editing, a blank text on a non-text field stores null; in exact mode it is
            // parsed instead and fails.
            if (!exact && s->find_first_not_of(' ') == std::string::npos) {
                out = std::monostate{};
                return true;
            }
            if (isWhole(t)) {
                std::int64_t v;
                if (!parseInteger(*s, v))
                    return fail("'" + *s + "' is not a valid integer value");
                return rangeCheck(v);
            }
            if (t == FieldType::Amount) {
                Currency c;
                if (!parseAmount(*s, c))
                    return fail("'" + *s + "' is not a valid floating point value");
                out = c;
                return true;
            }
            TDateTime dt;
            if (!parseDateTime(*s, dt))
                return fail("'" + *s + "' is not a valid date");
            // A parsed date goes round again as a TDateTime so the date rules below apply; only
            // Date and DateTime fields get this far.
            return convert(f, Value(dt), out, exact, err);
        }
        if (const auto* n = std::get_if<std::int64_t>(&in)) {
            if (t == FieldType::Text) {
                out = std::to_string(*n);
                return true;
            }
            if (isWhole(t))
                return rangeCheck(*n);
            if (t == FieldType::Amount) {
                out = Currency::fromInt(*n);
                return true;
            }
            // A whole number into a date field becomes that TDateTime value, with no time of day.
            out = TDateTime(static_cast<double>(*n));
            return true;
        }
        if (const auto* dt = std::get_if<TDateTime>(&in)) {
            if (t == FieldType::Text) {
                out = dateTimeText(*dt);
                return true;
            }
            if (t == FieldType::DateTime) {
                out = *dt;
                return true;
            }
            if (t == FieldType::Date) {
                if (exact && dt->datePart() != *dt)
                    return fail("time of day on a date");
                out = dt->datePart();
                return true;
            }
            // Dates cannot go into whole-number or amount fields.
            return castError("Date");
        }
        // Currency is the one alternative left; std::get throws if the value holds anything else.
        const Currency c = std::get<Currency>(in);
        if (t == FieldType::Text) {
            out = amountText(c);
            return true;
        }
        if (t == FieldType::Amount) {
            out = c;
            return true;
        }
        if (isWhole(t)) {
            // Exact mode refuses any fraction; editing rounds half away from zero, so 2.5 stores 3
            // and -2.5 stores -3, then the range is checked.
            if (exact && c.raw() % 10000 != 0)
                return fail("fraction on a whole number");
            return rangeCheck(roundAmount(c));
        }
        return castError("Currency");
    }

    // Range failures go out as Error, every other failure as EConvertError; the split relies on
    // the words "allowed range", which only rangeCheck writes.
    Value toField(int f, const Value& in) const {
        Value out;
        std::string err;
        if (!convert(f, in, out, false, &err)) {
            if (err.find("allowed range") != std::string::npos)
                throw Error(err);
            throw EConvertError(err);
        }
        return out;
    }

    // --- ordering ---
    int compareCells(Id a, Id b, int f) const {
        // A null sorts before any value and equals another null; text compares byte by byte, so
        // letter case counts.
        const Column& c = cols[static_cast<std::size_t>(f)];
        const bool na = c.null[a] != 0, nb = c.null[b] != 0;
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        const FieldType t = def(f).type;
        if (t == FieldType::Text) {
            const int r = c.text.at(a).compare(c.text.at(b));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        if (isDate(t))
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

    // An unknown sort field leaves sortIdx at -1: the table behaves unsorted while SortedField
    // still returns the name.
    void resolveSort() { sortIdx = sortField.empty() ? -1 : indexOf(sortField); }

    // Unsorted tables return to order of adding unless a positional insert has set the order by
    // hand, which then stays. Bumping orderVersion makes the cached current position stale.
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

    // Unsorted rows go to the end; sorted ones before the first row they precede, which keeps the
    // order sorted without a full sort.
    RowOrder::Place placeFor(Id id) const {
        if (sortIdx < 0)
            return order.placeAt(order.size());
        return order.placeBefore([this, id](Id other) { return before(id, other); });
    }

    // Looks the position up only when the order changed since the cache was filled; requires cur
    // to hold a row.
    std::size_t positionOfCur() const {
        if (curPosVersion != orderVersion) {
            curPos = order.positionOfId(static_cast<Id>(cur));
            curPosVersion = orderVersion;
        }
        return curPos;
    }

    // For callers that already know the position, so the cache is filled without a lookup.
    void setCur(Id id, std::size_t pos) {
        cur = id;
        curPos = pos;
        curPosVersion = orderVersion;
    }

    // --- locate indexes ---
    void appendKeyPart(std::string& k, const Value& v, FieldType t) const {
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
        } else if (isDate(t)) {
            double d = std::get<TDateTime>(v).value();
            // -0.0 equals 0.0 but has other bytes; storing +0.0 makes both one key.
            if (d == 0.0)
                d = 0.0; // one zero
            appendBytes(k, &d, sizeof d);
        } else {
            const std::int64_t n =
                t == FieldType::Amount ? std::get<Currency>(v).raw() : std::get<std::int64_t>(v);
            appendBytes(k, &n, sizeof n);
        }
    }

    std::string rowKey(Id id, const std::vector<int>& fs) const {
        std::string k;
        for (const int f : fs)
            appendKeyPart(k, cell(id, f), def(f).type);
        return k;
    }

    // Looks up an index by exactly this field list in this order, building it on first use from
    // every alive row; Post and Delete keep it current afterwards. The same fields in another
    // order build a separate index.
    LocateIndex& indexFor(const std::vector<int>& fs) {
        for (LocateIndex& ix : indexes)
            if (ix.fields == fs)
                return ix;
        LocateIndex ix;
        ix.fields = fs;
        ix.map.reserve(order.size());
        for (std::size_t id = 0; id < rowCount; ++id)
            if (alive[id])
                ix.map.emplace(rowKey(static_cast<Id>(id), fs), static_cast<Id>(id));
        indexes.push_back(std::move(ix));
        return indexes.back();
    }

    // Removes only this id's entry among rows sharing the key; a missing entry is ignored.
    static void unindex(LocateIndex& ix, const std::string& key, Id id) {
        auto [a, b] = ix.map.equal_range(key);
        for (; a != b; ++a)
            if (a->second == id) {
                ix.map.erase(a);
                return;
            }
    }

    // --- notifications ---
    bool notifying() const { return disableCount == 0 && !observers.empty(); }
    // Loops over a copy so an observer may add or remove observers while being told.
    template <class F> void notify(F f) {
        if (notifying())
            for (TableObserver* o : std::vector<TableObserver*>(observers))
                f(*o);
    }
    // Tells observers to reload everything, with nothing changed in between.
    void reset() {
        notify([](TableObserver& o) { o.beginReset(); });
        notify([](TableObserver& o) { o.endReset(); });
    }

    // --- state ---
    void checkActive() const {
        if (state == TableState::Inactive)
            throw Error("Cannot perform this operation on a closed dataset");
    }
    bool editing() const { return state == TableState::Edit || state == TableState::Insert; }
};

// ---------------------------------------------------------------------------------------
// TMemTable

TMemTable::TMemTable(std::string name, std::vector<FieldDef> fields, std::string sortField)
    : d_(std::make_unique<Impl>()) {
    d_->name = std::move(name);
    // A first field named RecId, in any case, becomes the key; otherwise one is put in front, so
    // field 0 is always the RecId.
    if (fields.empty() || lower(fields.front().name) != "recid")
        d_->fields.push_back({"RecId", FieldType::AutoInc, 0});
    for (FieldDef& f : fields)
        d_->fields.push_back(std::move(f));
    // Forced even when the caller gave the RecId field another type.
    d_->fields.front().type = FieldType::AutoInc;
    // Names clash regardless of case; a RecId given other than first also throws, since one was
    // already added in front.
    for (std::size_t i = 0; i < d_->fields.size(); ++i)
        if (!d_->byName.emplace(lower(d_->fields[i].name), static_cast<int>(i)).second)
            throw Error("Duplicate field name '" + d_->fields[i].name + "'");
    d_->cols.resize(d_->fields.size());
    d_->sortField = std::move(sortField);
    d_->resolveSort();
}

TMemTable::TMemTable(const TableDef& def) : TMemTable(def.name, def.fields, def.sortField) {}

TMemTable::~TMemTable() = default;

const std::string& TMemTable::name() const {
    return d_->name;
}
const std::vector<FieldDef>& TMemTable::fields() const {
    return d_->fields;
}
int TMemTable::fieldCount() const {
    return static_cast<int>(d_->fields.size());
}
int TMemTable::fieldIndex(std::string_view name) const {
    return d_->indexOf(name);
}
bool TMemTable::FindField(std::string_view name) const {
    return d_->indexOf(name) >= 0;
}

TField TMemTable::FieldByName(std::string_view name) {
    return TField(*this, d_->requireField(name));
}

// A second Open does nothing, so rows survive it; Close is what empties the table.
void TMemTable::Open() {
    if (d_->state != TableState::Inactive)
        return;
    d_->state = TableState::Browse;
    d_->eof = true;
    d_->reset();
}

// Drops rows, indexes, the edit buffer and the RecId counter inside one reset; field definitions
// and sort settings stay.
void TMemTable::Close() {
    Impl& d = *d_;
    d.notify([](TableObserver& o) { o.beginReset(); });
    d.state = TableState::Inactive;
    d.buf.clear();
    d.modified = false;
    for (Column& c : d.cols)
        c = Column{};
    d.alive.clear();
    d.rowCount = 0;
    d.order.clear();
    ++d.orderVersion;
    d.indexes.clear();
    d.cur = d.savedCur = kNoRow;
    d.eof = true;
    d.nextRecId = 1;
    d.placedByPosition = false;
    d.notify([](TableObserver& o) { o.endReset(); });
}

bool TMemTable::Active() const {
    return d_->state != TableState::Inactive;
}
TableState TMemTable::State() const {
    return d_->state;
}
bool TMemTable::Modified() const {
    return d_->modified;
}

// Posts a pending edit first. The new row lives only in buf until Post, with RecId already showing
// nextRecId; savedCur lets Cancel return to the row that was current.
void TMemTable::Append() {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    d.savedCur = d.cur;
    d.buf.assign(d.fields.size(), std::monostate{});
    d.buf[0] = d.nextRecId;
    d.insertPos = RowOrder::npos;
    d.state = TableState::Insert;
    d.modified = false;
}

// A second call in Edit or Insert keeps the buffer as it is.
void TMemTable::Edit() {
    Impl& d = *d_;
    d.checkActive();
    if (d.state == TableState::Edit || d.state == TableState::Insert)
        return;
    if (d.cur == kNoRow)
        throw Error("Cannot perform this operation on an empty dataset");
    d.buf.resize(d.fields.size());
    for (std::size_t f = 0; f < d.fields.size(); ++f)
        d.buf[f] = d.cell(static_cast<Id>(d.cur), static_cast<int>(f));
    d.state = TableState::Edit;
    d.modified = false;
}

// Does nothing in Browse.
void TMemTable::Post() {
    Impl& d = *d_;
    d.checkActive();
    const int nf = static_cast<int>(d.fields.size());
    if (d.state == TableState::Insert) {
        // The row is stored before it is placed, because placeFor compares its cells with those of
        // its neighbours.
        const Id id = d.newRow();
        for (int f = 0; f < nf; ++f)
            d.storeCell(id, f, d.buf[static_cast<std::size_t>(f)]);
        RowOrder::Place place;
        // A position from insertRowAt counts only on an unsorted table; beyond the end it appends,
        // and only a position inside the rows marks the order as set by hand.
        if (d.insertPos != RowOrder::npos && d.sortIdx < 0) {
            place = d.order.placeAt(std::min(d.insertPos, d.order.size()));
            if (d.insertPos < d.order.size())
                d.placedByPosition = true;
        } else {
            place = d.placeFor(id);
        }
        // The position costs a pass over the blocks after a change: only for observers.
        const bool tell = d.notifying();
        const std::size_t pos = tell ? d.order.positionOf(place) : 0;
        d.notify([pos](TableObserver& o) { o.beginInsertRow(static_cast<int>(pos)); });
        d.order.insert(place, id);
        ++d.orderVersion;
        for (Impl::LocateIndex& ix : d.indexes)
            ix.map.emplace(d.rowKey(id, ix.fields), id);
        ++d.nextRecId;
        d.state = TableState::Browse;
        d.buf.clear();
        d.modified = false;
        d.insertPos = RowOrder::npos;
        // Without observers the position was never computed, so the cache is marked stale.
        if (tell) {
            d.setCur(id, pos);
        } else {
            d.cur = id;
            d.curPosVersion = ~std::uint64_t{0};
        }
        d.eof = false;
        d.notify([](TableObserver& o) { o.endInsertRow(); });
        return;
    }
    if (d.state != TableState::Edit)
        return;
    const Id id = static_cast<Id>(d.cur);
    std::vector<std::string> oldKeys;
    oldKeys.reserve(d.indexes.size());
    for (const Impl::LocateIndex& ix : d.indexes)
        oldKeys.push_back(d.rowKey(id, ix.fields));
    // Starts at field 1: the RecId never changes after insertion.
    for (int f = 1; f < nf; ++f)
        d.storeCell(id, f, d.buf[static_cast<std::size_t>(f)]);
    // An index entry moves only when its key changed.
    for (std::size_t i = 0; i < d.indexes.size(); ++i) {
        std::string key = d.rowKey(id, d.indexes[i].fields);
        if (key != oldKeys[i]) {
            Impl::unindex(d.indexes[i], oldKeys[i], id);
            d.indexes[i].map.emplace(std::move(key), id);
        }
    }
    d.state = TableState::Browse;
    d.buf.clear();
    d.modified = false;

    // Rows of an unsorted table never move when edited.
    if (d.sortIdx < 0) {
        if (d.notifying()) {
            const std::size_t pos = d.positionOfCur();
            d.notify([pos](TableObserver& o) { o.rowChanged(static_cast<int>(pos)); });
        }
        return;
    }
    // Does the row still sit between its neighbours?
    const std::size_t pos = d.positionOfCur();
    bool inPlace = true;
    {
        if (pos > 0 && !d.before(d.order.at(pos - 1), id))
            inPlace = false;
        if (pos + 1 < d.order.size() && !d.before(id, d.order.at(pos + 1)))
            inPlace = false;
    }
    if (inPlace) {
        d.notify([pos](TableObserver& o) { o.rowChanged(static_cast<int>(pos)); });
        return;
    }
    // A row that moves is reported as a reset and the current row follows it. Example: ascending
    // amounts 10, 20, 30 with 10 changed to 25: it now fails before(25, 20), so it is placed
    // before 30 at position 1.
    d.notify([](TableObserver& o) { o.beginReset(); });
    d.order.erase(id);
    const RowOrder::Place place = d.placeFor(id);
    const std::size_t newPos = d.order.positionOf(place);
    d.order.insert(place, id);
    ++d.orderVersion;
    d.setCur(id, newPos);
    d.notify([](TableObserver& o) { o.endReset(); });
}

// Throws nothing and needs no active table; in Browse it changes nothing.
void TMemTable::Cancel() {
    Impl& d = *d_;
    if (d.state == TableState::Insert)
        d.cur = d.savedCur;
    if (d.editing()) {
        d.state = TableState::Browse;
        d.buf.clear();
        d.modified = false;
        d.insertPos = RowOrder::npos;
    }
}

// In Insert only the unposted row is dropped. Otherwise a pending edit is cancelled, not posted,
// before the current row goes.
void TMemTable::Delete() {
    Impl& d = *d_;
    d.checkActive();
    if (d.state == TableState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (d.cur == kNoRow)
        throw Error("Cannot perform this operation on an empty dataset");
    const Id id = static_cast<Id>(d.cur);
    const std::size_t pos = d.positionOfCur();
    d.notify([pos](TableObserver& o) { o.beginRemoveRow(static_cast<int>(pos)); });
    for (Impl::LocateIndex& ix : d.indexes)
        Impl::unindex(ix, d.rowKey(id, ix.fields), id);
    d.order.erase(id);
    ++d.orderVersion;
    // The id stays in the columns; text cells get length 0, while the byte buffer keeps its size.
    d.alive[id] = 0;
    for (std::size_t f = 0; f < d.cols.size(); ++f)
        if (d.fields[f].type == FieldType::Text)
            d.cols[f].text.set(id, {});
    if (d.order.empty()) {
        d.cur = kNoRow;
        d.eof = true;
    } else {
        // The row that slid into the freed position becomes current, or the new last row. Example:
        // deleting position 4 of 5 rows leaves position 3 current.
        const std::size_t p = std::min(pos, d.order.size() - 1);
        d.setCur(d.order.at(p), p);
        d.eof = false;
    }
    d.notify([](TableObserver& o) { o.endRemoveRow(); });
}

// Posts a pending edit first; an empty table leaves no current row and eof set.
void TMemTable::First() {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    if (d.order.empty()) {
        d.cur = kNoRow;
        d.eof = true;
        return;
    }
    d.setCur(d.order.at(0), 0);
    d.eof = false;
}

// Past the last row only eof is set and the row stays current, so fields still read the last row.
void TMemTable::Next() {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    if (d.cur == kNoRow) {
        d.eof = true;
        return;
    }
    const std::size_t pos = d.positionOfCur();
    if (pos + 1 >= d.order.size()) {
        d.eof = true;
        return;
    }
    d.setCur(d.order.at(pos + 1), pos + 1);
    d.eof = false;
}

// A closed table always reads as at eof.
bool TMemTable::Eof() const {
    return d_->state == TableState::Inactive || d_->eof;
}

int TMemTable::RecordCount() const {
    return static_cast<int>(d_->order.size());
}

// Zero-based position in table order, -1 when closed or without a current row.
int TMemTable::RecNo() const {
    if (d_->state == TableState::Inactive || d_->cur == kNoRow)
        return -1;
    return static_cast<int>(d_->positionOfCur());
}

// Posts a pending edit, splits the names on ';' and trims blanks; an unknown name or a count of
// values that differs from the count of names throws.
bool TMemTable::Locate(std::string_view keyFields, const std::vector<Value>& values) {
    Impl& d = *d_;
    d.checkActive();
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
        fs.push_back(d.requireField(part));
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    if (fs.size() != values.size())
        throw Error("Locate: " + std::to_string(fs.size()) + " fields but " +
                    std::to_string(values.size()) + " values");
    std::string key;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        Value v;
        // A value the field cannot hold without loss matches no row, so the result is false and
        // the current row and eof stay as they were.
        if (!d.convert(fs[i], values[i], v, true, nullptr))
            return false;
        d.appendKeyPart(key, v, d.def(fs[i]).type);
    }
    Impl::LocateIndex& ix = d.indexFor(fs);
    auto [a, b] = ix.map.equal_range(key);
    if (a == b)
        return false;
    Id best = a->second;
    // Among rows with equal keys the first in table order wins: by before() when sorted, by the
    // smallest id when the order is the order of adding, otherwise by looking up each position.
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
    // The position is not known here; positionOfCur looks it up when needed.
    d.cur = best;
    d.curPosVersion = ~std::uint64_t{0};
    d.eof = false;
    return true;
}

void TMemTable::DisableControls() {
    ++d_->disableCount;
}

// Extra calls at zero are ignored; the call that ends the last DisableControls sends one reset so
// observers reload what they missed.
void TMemTable::EnableControls() {
    if (d_->disableCount == 0)
        return;
    if (--d_->disableCount == 0)
        d_->reset();
}

bool TMemTable::ControlsDisabled() const {
    return d_->disableCount > 0;
}

// Works on a closed table too. When the table was and stays unsorted nothing is reordered, so an
// order set by hand survives; leaving a sort returns rows to the order of adding.
void TMemTable::SetSortedField(std::string_view field) {
    Impl& d = *d_;
    if (d.editing())
        Post();
    const bool wasSorted = d.sortIdx >= 0;
    d.sortField = std::string(field);
    d.resolveSort();
    if (d.sortIdx < 0 && !wasSorted)
        return;
    d.notify([](TableObserver& o) { o.beginReset(); });
    d.reorder();
    d.notify([](TableObserver& o) { o.endReset(); });
}

const std::string& TMemTable::SortedField() const {
    return d_->sortField;
}

// Changing the direction of an unsorted table only stores it for a later sort.
void TMemTable::SetSortDirection(SortDirection dir) {
    Impl& d = *d_;
    if (d.editing())
        Post();
    if (d.dir == dir)
        return;
    d.dir = dir;
    if (d.sortIdx < 0)
        return;
    d.notify([](TableObserver& o) { o.beginReset(); });
    d.reorder();
    d.notify([](TableObserver& o) { o.endReset(); });
}

SortDirection TMemTable::sortDirection() const {
    return d_->dir;
}

// Re-sorts, or on an unsorted table restores the order of adding unless the order was set by hand.
void TMemTable::Refresh() {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    d.notify([](TableObserver& o) { o.beginReset(); });
    d.reorder();
    d.notify([](TableObserver& o) { o.endReset(); });
}

// Makes field the sort key; when indicatorAscending is true the direction becomes Descending, and
// when false the current direction stays. On an active table it re-sorts and moves to the first
// row.
void TMemTable::HeaderClick(std::string_view field, bool indicatorAscending) {
    Impl& d = *d_;
    if (d.editing())
        Post();
    d.sortField = std::string(field);
    d.resolveSort();
    if (indicatorAscending)
        d.dir = SortDirection::Descending;
    if (!Active())
        return;
    Refresh();
    First();
}

// row is a position in table order, not an id.
Value TMemTable::valueAt(int row, int field) const {
    return d_->cell(d_->order.at(static_cast<std::size_t>(row)), field);
}

// Gives the same texts as TField::editText for that cell, null as "".
std::string TMemTable::editTextAt(int row, int field) const {
    const Value v = valueAt(row, field);
    if (std::holds_alternative<std::monostate>(v))
        return {};
    switch (d_->def(field).type) {
    case FieldType::Text:
        return std::get<std::string>(v);
    case FieldType::Date:
        return DateToStr(std::get<TDateTime>(v));
    case FieldType::DateTime:
        return dateTimeText(std::get<TDateTime>(v));
    case FieldType::Amount:
        return amountEditText(std::get<Currency>(v));
    default:
        return std::to_string(std::get<std::int64_t>(v));
    }
}

// If setting or posting the value throws, the edit is cancelled so the table is back in Browse
// before the error goes on.
void TMemTable::setValueAt(int row, int field, const Value& v) {
    moveTo(row);
    Edit();
    try {
        TField(*this, field).setValue(v);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

// Posts a pending edit first; row is a position in table order.
void TMemTable::moveTo(int row) {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    const auto pos = static_cast<std::size_t>(row);
    d.setCur(d.order.at(pos), pos);
    d.eof = false;
}

// Appends a row with only RecId set and posts it at once; row equal to RecordCount appends at the
// end. On a sorted table the position is ignored and the null key places the row before non-null
// keys ascending, after them descending.
void TMemTable::insertRowAt(int row) {
    Impl& d = *d_;
    d.checkActive();
    if (row < 0 || static_cast<std::size_t>(row) > d.order.size())
        throw std::out_of_range("row position out of range");
    Append();
    d.insertPos = static_cast<std::size_t>(row);
    Post();
}

void TMemTable::deleteRowAt(int row) {
    moveTo(row);
    Delete();
}

// Null and already present observers are ignored; the table only keeps the pointer.
void TMemTable::addObserver(TableObserver* o) {
    if (o && std::find(d_->observers.begin(), d_->observers.end(), o) == d_->observers.end())
        d_->observers.push_back(o);
}

void TMemTable::removeObserver(TableObserver* o) {
    auto& obs = d_->observers;
    obs.erase(std::remove(obs.begin(), obs.end(), o), obs.end());
}

// ---------------------------------------------------------------------------------------
// TField

namespace {

// edit picks the amount form meant for editing; Date fields give only the date, DateTime fields
// add the time.
std::string textOf(const Value& v, FieldType t, bool edit) {
    if (std::holds_alternative<std::monostate>(v))
        return {};
    switch (t) {
    case FieldType::Text:
        return std::get<std::string>(v);
    case FieldType::Date:
        return DateToStr(std::get<TDateTime>(v));
    case FieldType::DateTime:
        return dateTimeText(std::get<TDateTime>(v));
    case FieldType::Amount:
        return edit ? amountEditText(std::get<Currency>(v)) : amountText(std::get<Currency>(v));
    default:
        return std::to_string(std::get<std::int64_t>(v));
    }
}

} // namespace

const std::string& TField::name() const {
    return table_->d_->def(index_).name;
}
FieldType TField::type() const {
    return table_->d_->def(index_).type;
}
int TField::size() const {
    return table_->d_->def(index_).size;
}

// While editing, the buffer is read, so a value set but not posted shows at once; a closed table
// or one with no current row gives null.
Value TField::value() const {
    const TMemTable::Impl& d = *table_->d_;
    if (d.editing())
        return d.buf[static_cast<std::size_t>(index_)];
    if (d.state == TableState::Inactive || d.cur == kNoRow)
        return std::monostate{};
    return d.cell(static_cast<Id>(d.cur), index_);
}

bool TField::isNull() const {
    return std::holds_alternative<std::monostate>(value());
}

std::string TField::asString() const {
    return textOf(value(), type(), false);
}
std::string TField::editText() const {
    return textOf(value(), type(), true);
}

// Null gives 0; amounts round half away from zero; text must parse as an integer; dates throw.
std::int64_t TField::asInteger() const {
    const Value v = value();
    if (std::holds_alternative<std::monostate>(v))
        return 0;
    switch (type()) {
    case FieldType::Text: {
        const std::string& s = std::get<std::string>(v);
        std::int64_t n;
        if (!parseInteger(s, n))
            throw EConvertError("'" + s + "' is not a valid integer value");
        return n;
    }
    case FieldType::Amount:
        return roundAmount(std::get<Currency>(v));
    case FieldType::Date:
    case FieldType::DateTime:
        throw Error("Cannot access field '" + name() + "' as type Integer");
    default:
        return std::get<std::int64_t>(v);
    }
}

// Null gives 0; whole numbers become whole amounts; text must parse as an amount; dates throw.
Currency TField::asCurrency() const {
    const Value v = value();
    if (std::holds_alternative<std::monostate>(v))
        return {};
    switch (type()) {
    case FieldType::Text: {
        const std::string& s = std::get<std::string>(v);
        Currency c;
        if (!parseAmount(s, c))
            throw EConvertError("'" + s + "' is not a valid floating point value");
        return c;
    }
    case FieldType::Amount:
        return std::get<Currency>(v);
    case FieldType::Date:
    case FieldType::DateTime:
        throw Error("Cannot access field '" + name() + "' as type Currency");
    default:
        return Currency::fromInt(std::get<std::int64_t>(v));
    }
}

// Null gives a zero TDateTime; text must parse; whole numbers and amounts throw.
TDateTime TField::asDateTime() const {
    const Value v = value();
    if (std::holds_alternative<std::monostate>(v))
        return {};
    switch (type()) {
    case FieldType::Text: {
        const std::string& s = std::get<std::string>(v);
        TDateTime dt;
        if (!parseDateTime(s, dt))
            throw EConvertError("'" + s + "' is not a valid date and time");
        return dt;
    }
    case FieldType::Date:
    case FieldType::DateTime:
        return std::get<TDateTime>(v);
    default:
        throw Error("Cannot access field '" + name() + "' as type DateTime");
    }
}

// Requires Edit or Insert, and RecId or any AutoInc field cannot be set. The value is converted at
// once, so a bad value throws before the buffer changes; modified turns true even when the value
// equals the old one.
void TField::setValue(const Value& v) {
    TMemTable::Impl& d = *table_->d_;
    d.checkActive();
    if (!d.editing())
        throw Error("Dataset not in edit or insert mode");
    if (index_ == 0 || type() == FieldType::AutoInc)
        throw Error("Field '" + name() + "' cannot be modified");
    d.buf[static_cast<std::size_t>(index_)] = d.toField(index_, v);
    d.modified = true;
}

void TField::setString(std::string_view v) {
    setValue(Value(std::string(v)));
}
void TField::setInteger(std::int64_t v) {
    setValue(Value(v));
}
void TField::setCurrency(Currency v) {
    setValue(Value(v));
}
void TField::setDateTime(TDateTime v) {
    setValue(Value(v));
}
// Stores null, which Post writes as a null cell.
void TField::clear() {
    setValue(Value(std::monostate{}));
}

} // namespace ledrix
