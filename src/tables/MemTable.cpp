/*
 * Keeps an in-memory table behind a dataset-style API: open and close, append, edit, post, cancel
 * and delete, forward navigation with Eof, Locate, sorting, and access by row position for views.
 * The public methods work on the Impl in d_: columns per field addressed by row id, an alive flag
 * per id, a RowOrder giving the display order of ids, the cursor, an edit buffer, the locate
 * indexes and the observers. Edits go into buf and reach the columns only on Post, and navigation
 * and most mutators post a pending edit first. Observers are called before and after each insert,
 * removal, change or reset, and orderVersion is bumped whenever the order changes.
 */
#include "tables/MemTable.h"

#include "tables/FieldText.h"
#include "tables/MemTableImpl.h"

#include <stdexcept>

namespace ledrix {

using memtable::Column;
using memtable::Id;
using memtable::kNoRow;

// Lowercases ASCII letters only; field names are matched case-insensitively through byName.
std::string memtable::lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Field 0 is always an auto-increment RecId. It is added when the first given field is not named
// recid in any case; a given one is forced to AutoInc. Duplicate names, compared in lowercase,
// throw.
TMemTable::TMemTable(std::string name, std::vector<FieldDef> fields, std::string sortField)
    : d_(std::make_unique<Impl>()) {
    d_->name = std::move(name);
    if (fields.empty() || memtable::lower(fields.front().name) != "recid")
        d_->fields.push_back({"RecId", FieldType::AutoInc, 0});
    for (FieldDef& f : fields)
        d_->fields.push_back(std::move(f));
    d_->fields.front().type = FieldType::AutoInc;
    for (std::size_t i = 0; i < d_->fields.size(); ++i)
        if (!d_->byName.emplace(memtable::lower(d_->fields[i].name), static_cast<int>(i)).second)
            throw Error("Nome di campo doppio: " + d_->fields[i].name);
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

void TMemTable::Open() {
    // Opening a table that is already open does nothing.
    if (d_->state != TableState::Inactive)
        return;
    d_->state = TableState::Browse;
    d_->eof = true;
    d_->reset();
}

void TMemTable::Close() {
    Impl& d = *d_;
    // Closing drops all rows and indexes and sets nextRecId back to 1, so RecIds start over after
    // the next Open.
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

void TMemTable::Append() {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    // savedCur lets Cancel put the cursor back. The buffer is all null except RecId, and nextRecId
    // advances only on Post, so a cancelled append does not use up a number.
    d.savedCur = d.cur;
    d.buf.assign(d.fields.size(), std::monostate{});
    d.buf[0] = d.nextRecId;
    d.insertPos = RowOrder::npos;
    d.state = TableState::Insert;
    d.modified = false;
}

void TMemTable::Edit() {
    Impl& d = *d_;
    d.checkActive();
    // A table already in Edit or Insert keeps its current buffer.
    if (d.state == TableState::Edit || d.state == TableState::Insert)
        return;
    if (d.cur == kNoRow)
        throw Error("La tabella è vuota: non c'è una riga su cui operare");
    d.buf.resize(d.fields.size());
    for (std::size_t f = 0; f < d.fields.size(); ++f)
        d.buf[f] = d.cell(static_cast<Id>(d.cur), static_cast<int>(f));
    d.state = TableState::Edit;
    d.modified = false;
}

void TMemTable::Post() {
    d_->checkActive();
    if (d_->state == TableState::Insert)
        d_->postInsert();
    else if (d_->state == TableState::Edit)
        d_->postEdit();
}

void TMemTable::Impl::postInsert() {
    const Id id = newRow();
    for (std::size_t f = 0; f < fields.size(); ++f)
        storeCell(id, static_cast<int>(f), buf[f]);
    RowOrder::Place place;
    // A requested position is used only when the table is unsorted and is clamped to the end. An
    // insert before the end sets placedByPosition, which Locate uses to break ties; otherwise
    // placeFor chooses the place.
    if (insertPos != RowOrder::npos && sortIdx < 0) {
        place = order.placeAt(std::min(insertPos, order.size()));
        if (insertPos < order.size())
            placedByPosition = true;
    } else {
        place = placeFor(id);
    }
    // The position costs a pass over the blocks after a change: only for observers.
    const bool tell = notifying();
    const std::size_t pos = tell ? order.positionOf(place) : 0;
    notify([pos](TableObserver& o) { o.beginInsertRow(static_cast<int>(pos)); });
    order.insert(place, id);
    ++orderVersion;
    // The row is indexed only after all its cells are stored.
    indexRow(id);
    ++nextRecId;
    state = TableState::Browse;
    buf.clear();
    modified = false;
    insertPos = RowOrder::npos;
    if (tell) {
        setCur(id, pos);
    } else {
        cur = id;
        curPosVersion = ~std::uint64_t{0};
    }
    eof = false;
    notify([](TableObserver& o) { o.endInsertRow(); });
}

void TMemTable::Impl::postEdit() {
    const Id id = static_cast<Id>(cur);
    // Old keys are taken before the cells are overwritten, so reindexRow can remove them.
    const std::vector<std::string> oldKeys = indexKeys(id);
    // Starts at 1: an edit never changes RecId.
    for (std::size_t f = 1; f < fields.size(); ++f)
        storeCell(id, static_cast<int>(f), buf[f]);
    reindexRow(id, oldKeys);
    state = TableState::Browse;
    buf.clear();
    modified = false;

    if (sortIdx < 0) {
        if (notifying()) {
            const std::size_t pos = positionOfCur();
            notify([pos](TableObserver& o) { o.rowChanged(static_cast<int>(pos)); });
        }
        return;
    }
    // Does the row still sit between its neighbours?
    const std::size_t pos = positionOfCur();
    // The row stays where it is when it still sorts after its previous neighbour and before its
    // next one; otherwise it is moved, with a full reset notification.
    const bool inPlace = (pos == 0 || before(order.at(pos - 1), id)) &&
                         (pos + 1 >= order.size() || before(id, order.at(pos + 1)));
    if (inPlace) {
        notify([pos](TableObserver& o) { o.rowChanged(static_cast<int>(pos)); });
        return;
    }
    notify([](TableObserver& o) { o.beginReset(); });
    order.erase(id);
    const RowOrder::Place place = placeFor(id);
    const std::size_t newPos = order.positionOf(place);
    order.insert(place, id);
    ++orderVersion;
    setCur(id, newPos);
    notify([](TableObserver& o) { o.endReset(); });
}

void TMemTable::Cancel() {
    Impl& d = *d_;
    // Cancelling an insert returns the cursor to where it was; Cancel does not check that the
    // table is active.
    if (d.state == TableState::Insert)
        d.cur = d.savedCur;
    if (d.editing()) {
        d.state = TableState::Browse;
        d.buf.clear();
        d.modified = false;
        d.insertPos = RowOrder::npos;
    }
}

void TMemTable::Delete() {
    Impl& d = *d_;
    d.checkActive();
    // Deleting during an insert only discards the new row.
    if (d.state == TableState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (d.cur == kNoRow)
        throw Error("La tabella è vuota: non c'è una riga su cui operare");
    const Id id = static_cast<Id>(d.cur);
    const std::size_t pos = d.positionOfCur();
    d.notify([pos](TableObserver& o) { o.beginRemoveRow(static_cast<int>(pos)); });
    d.unindexRow(id);
    d.order.erase(id);
    ++d.orderVersion;
    // The id is marked dead and not reused; only text cells are emptied, and other columns keep
    // their values.
    d.alive[id] = 0;
    for (std::size_t f = 0; f < d.cols.size(); ++f)
        if (d.fields[f].type == FieldType::Text)
            d.cols[f].text.set(id, {});
    if (d.order.empty()) {
        d.cur = kNoRow;
        d.eof = true;
    } else {
        // The cursor goes to the row now at the same position, or to the last row: deleting
        // position 4 of 5 rows leaves the cursor at position 3.
        const std::size_t p = std::min(pos, d.order.size() - 1);
        d.setCur(d.order.at(p), p);
        d.eof = false;
    }
    d.notify([](TableObserver& o) { o.endRemoveRow(); });
}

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
    // Next on the last row sets eof and leaves the cursor on that row.
    if (pos + 1 >= d.order.size()) {
        d.eof = true;
        return;
    }
    d.setCur(d.order.at(pos + 1), pos + 1);
    d.eof = false;
}

bool TMemTable::Eof() const {
    // An inactive table always reports eof.
    return d_->state == TableState::Inactive || d_->eof;
}

int TMemTable::RecordCount() const {
    return static_cast<int>(d_->order.size());
}

int TMemTable::RecNo() const {
    if (d_->state == TableState::Inactive || d_->cur == kNoRow)
        return -1;
    return static_cast<int>(d_->positionOfCur());
}

void TMemTable::DisableControls() {
    ++d_->disableCount;
}

void TMemTable::EnableControls() {
    if (d_->disableCount == 0)
        return;
    // Calls nest: only the outermost enable resets views, and an extra enable is ignored.
    if (--d_->disableCount == 0)
        d_->reset();
}

bool TMemTable::ControlsDisabled() const {
    return d_->disableCount > 0;
}

void TMemTable::SetSortedField(std::string_view field) {
    Impl& d = *d_;
    if (d.editing())
        Post();
    const bool wasSorted = d.sortIdx >= 0;
    d.sortField = std::string(field);
    d.resolveSort();
    // No reorder is needed when the sort field neither was nor now is resolved to a sort.
    if (d.sortIdx < 0 && !wasSorted)
        return;
    d.notify([](TableObserver& o) { o.beginReset(); });
    d.reorder();
    d.notify([](TableObserver& o) { o.endReset(); });
}

const std::string& TMemTable::SortedField() const {
    return d_->sortField;
}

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

void TMemTable::Refresh() {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    d.notify([](TableObserver& o) { o.beginReset(); });
    d.reorder();
    d.notify([](TableObserver& o) { o.endReset(); });
}

void TMemTable::HeaderClick(std::string_view field, bool indicatorAscending) {
    Impl& d = *d_;
    if (d.editing())
        Post();
    d.sortField = std::string(field);
    d.resolveSort();
    // An ascending indicator switches to Descending; otherwise the current direction is kept.
    if (indicatorAscending)
        d.dir = SortDirection::Descending;
    // On an inactive table the sort is only remembered.
    if (!Active())
        return;
    Refresh();
    First();
}

void TMemTable::SortBy(std::string_view field, SortDirection dir) {
    Impl& d = *d_;
    if (d.editing())
        Post();
    d.sortField = std::string(field);
    d.resolveSort();
    d.dir = dir;
    if (!Active())
        return;
    Refresh();
    First();
}

Value TMemTable::valueAt(int row, int field) const {
    // `row` is a display position in the current order.
    return d_->cell(d_->order.at(static_cast<std::size_t>(row)), field);
}

std::string TMemTable::editTextAt(int row, int field) const {
    return fieldValueText(valueAt(row, field), d_->def(field).type, true);
}

void TMemTable::setValueAt(int row, int field, const Value& v) {
    moveTo(row);
    Edit();
    // A failed set or post cancels the edit and rethrows, so the table is not left in Edit state.
    try {
        TField(*this, field).setValue(v);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

void TMemTable::moveTo(int row) {
    Impl& d = *d_;
    d.checkActive();
    if (d.editing())
        Post();
    const auto pos = static_cast<std::size_t>(row);
    d.setCur(d.order.at(pos), pos);
    d.eof = false;
}

void TMemTable::insertRowAt(int row) {
    Impl& d = *d_;
    d.checkActive();
    // row equal to RecordCount is allowed and appends at the end.
    if (row < 0 || static_cast<std::size_t>(row) > d.order.size())
        throw std::out_of_range("posizione di riga fuori dalla tabella");
    Append();
    // Set after Append, which clears insertPos.
    d.insertPos = static_cast<std::size_t>(row);
    Post();
}

void TMemTable::deleteRowAt(int row) {
    moveTo(row);
    Delete();
}

void TMemTable::addObserver(TableObserver* o) {
    // Null pointers and observers already added are ignored.
    if (o && std::find(d_->observers.begin(), d_->observers.end(), o) == d_->observers.end())
        d_->observers.push_back(o);
}

void TMemTable::removeObserver(TableObserver* o) {
    auto& obs = d_->observers;
    obs.erase(std::remove(obs.begin(), obs.end(), o), obs.end());
}

} // namespace ledrix
