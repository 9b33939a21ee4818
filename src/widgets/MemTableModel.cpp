/*
 * Wraps one working table as a live Qt table model, with each model column mapped to a table field
 * through fields_ and each row read directly from the table. The model registers itself as the
 * table's observer, so the table's reset, insert, remove and row-change notifications update rows_
 * and pass on to Qt's begin/end calls. Edits arrive through setData: the table converts the typed
 * text, a refused value becomes an editRejected signal, and a change that took effect is passed to
 * the recorder. Correction marks are keyed by (RecId, field), so they follow a record when sorting
 * moves it.
 */
#include "widgets/MemTableModel.h"

#include "platform/Errors.h"
#include "widgets/ValueText.h"

#include <QColor>
#include <QFont>

#include <exception>

namespace ledrix {

// rows_ is taken from the table only when it is active; the destructor dereferences table_ again
// to unregister, so the table must outlive the model.
MemTableModel::MemTableModel(TMemTable& table, std::vector<int> fieldIndexes, QObject* parent)
    : QAbstractTableModel(parent), table_(&table), fields_(std::move(fieldIndexes)),
      rows_(table.Active() ? table.RecordCount() : 0) {
    table_->addObserver(this);
}

MemTableModel::~MemTableModel() {
    table_->removeObserver(this);
}

// Linear search that returns the first column showing the field.
int MemTableModel::columnOfField(int fieldIndex) const {
    for (std::size_t c = 0; c < fields_.size(); ++c)
        if (fields_[c] == fieldIndex)
            return static_cast<int>(c);
    return -1;
}

int MemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int MemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

// A row must be known both to the views (rows_) and to the table, since the two counts can differ
// while the table's display is suspended.
bool MemTableModel::rowReadable(int row) const {
    return row >= 0 && row < rows_ && table_->Active() && row < table_->RecordCount();
}

Value MemTableModel::valueAt(int row, int column) const {
    if (!rowReadable(row) || column < 0 || column >= columnCount())
        return std::monostate{};
    return table_->valueAt(row, fieldOfColumn(column));
}

// The RecId is read from table field 0; a value of any other type gives 0, the same as an
// unreadable row.
std::int64_t MemTableModel::recIdAt(int row) const {
    if (!rowReadable(row))
        return 0;
    const Value v = table_->valueAt(row, 0);
    const auto* id = std::get_if<std::int64_t>(&v);
    return id ? *id : 0;
}

// Scans the table's own rows, not rows_, so it can return a row the views have not been told about
// yet; callers check the result against rows_.
int MemTableModel::rowOfRecId(std::int64_t recId) const {
    if (!table_->Active())
        return -1;
    for (int r = 0; r < table_->RecordCount(); ++r) {
        const Value v = table_->valueAt(r, 0);
        if (const auto* id = std::get_if<std::int64_t>(&v); id && *id == recId)
            return r;
    }
    return -1;
}

// Counts the edits standing on a cell. Two edits give 2, and one undo leaves 1 so the cell stays
// marked; the second undo erases the entry. A repaint is emitted only when the row is known to the
// views and the field is shown.
void MemTableModel::markEdited(std::int64_t recId, int field, int delta) {
    const auto key = std::make_pair(recId, field);
    const int n = (edited_.count(key) ? edited_[key] : 0) + delta;
    if (n > 0)
        edited_[key] = n;
    else
        edited_.erase(key);
    const int row = rowOfRecId(recId);
    const int column = columnOfField(field);
    if (row >= 0 && row < rows_ && column >= 0)
        emit dataChanged(index(row, column), index(row, column));
}

bool MemTableModel::isEdited(const QModelIndex& index) const {
    if (edited_.empty() || !index.isValid())
        return false;
    // Looked up by RecId instead of row, so the mark stays on the record when sorting moves it.
    return edited_.count({recIdAt(index.row()), fieldOfColumn(index.column())}) > 0;
}

void MemTableModel::clearEdited() {
    if (edited_.empty())
        return;
    edited_.clear();
    // A single dataChanged over the whole grid removes every mark; it is skipped when there are no
    // rows or columns, because index(rows_ - 1, ...) would then be invalid.
    if (rows_ > 0 && !fields_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void MemTableModel::setRowAttention(std::function<bool(int row)> attention) {
    attention_ = std::move(attention);
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const FieldType type = table_->fields().at(fieldOfColumn(index.column())).type;
    switch (role) {
    case Qt::BackgroundRole:
        // A corrected cell stays marked until the next reading; a row that still needs the
        // operator has a colour of its own.
        if (isEdited(index))
            return QColor(255, 226, 140);
        if (attention_ && rowReadable(index.row()) && attention_(index.row()))
            return QColor(255, 205, 205);
        return {};
    case Qt::FontRole:
        if (isEdited(index)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        return isEdited(index) ? QStringLiteral("Valore corretto a mano (Ctrl+Z per annullare)")
                               : QVariant();
    case Qt::DisplayRole:
        return displayText(valueAt(index.row(), index.column()), type);
    case Qt::EditRole:
        // The editor opens with the table's edit text for the field, which can differ from the
        // display text.
        return rowReadable(index.row()) ? QString::fromStdString(table_->editTextAt(
                                              index.row(), fieldOfColumn(index.column())))
                                        : QString();
    case Qt::TextAlignmentRole:
        if (type == FieldType::Amount || type == FieldType::Integer ||
            type == FieldType::SmallInt || type == FieldType::AutoInc)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool MemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Refuses other roles, unreadable rows and cells without the editable flag, that is read-only
    // models and AutoInc fields.
    if (role != Qt::EditRole || !index.isValid() || !rowReadable(index.row()) ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = fieldOfColumn(index.column());
    // The old value and the RecId are captured before the write, because setValueAt may move the
    // row to its sorted place.
    const Value before = table_->valueAt(index.row(), field);
    const std::int64_t recId = recIdAt(index.row());
    try {
        // The field converts the text (an empty one clears a non-text field); the table
        // reports the change, or the move to the row's sorted place, itself.
        table_->setValueAt(index.row(), field, Value(value.toString().toStdString()));
    } catch (const EConvertError&) {
        emit editRejected(invalidValueMessage(index, value.toString()), index.row(), index.column(),
                          value.toString());
        return false;
    } catch (const EFuoriIntervallo& e) {
        emit editRejected(
            QStringLiteral("%1 (colonna \"%2\", riga %3). Il valore precedente è rimasto.")
                .arg(QString::fromStdString(e.what()),
                     headerData(index.column(), Qt::Horizontal).toString(),
                     QString::number(index.row() + 1)),
            index.row(), index.column(), value.toString());
        return false;
    } catch (const std::exception& e) {
        emit editRejected(QString::fromStdString(e.what()), index.row(), index.column(),
                          value.toString());
        return false;
    }
    // An editor closed with the text it opened with changed nothing.
    int row = table_->RecNo();
    if (recIdAt(row) != recId)
        row = rowOfRecId(recId);
    if (row >= 0 && table_->valueAt(row, field) != before && recorder_)
        recorder_(recId, field, before);
    return true;
}

// For example, "abc" typed into an Amount column captioned Importo on model row 2 gives: 'abc' non
// è un importo (colonna "Importo", riga 3): scrivere per esempio 1234,56. Il valore precedente è
// rimasto. Text fields get no example.
QString MemTableModel::invalidValueMessage(const QModelIndex& index, const QString& typed) const {
    QString what = QStringLiteral("un valore valido");
    QString example;
    switch (table_->fields().at(fieldOfColumn(index.column())).type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        what = QStringLiteral("un numero intero");
        example = QStringLiteral("12");
        break;
    case FieldType::Amount:
        what = QStringLiteral("un importo");
        example = QStringLiteral("1234,56");
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        what = QStringLiteral("una data");
        example = QStringLiteral("31/12/2024");
        break;
    case FieldType::Text:
        break;
    }
    QString text = QStringLiteral("'%1' non è %2 (colonna \"%3\", riga %4): ")
                       .arg(typed, what, headerData(index.column(), Qt::Horizontal).toString(),
                            QString::number(index.row() + 1));
    text += example.isEmpty() ? QStringLiteral("correggere il valore")
                              : QStringLiteral("scrivere per esempio %1").arg(example);
    return text + QStringLiteral(". Il valore precedente è rimasto.");
}

QVariant MemTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Vertical) {
        // Rows are numbered from 1 in the vertical header.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    const auto s = static_cast<std::size_t>(section);
    // A non-empty caption set by the view takes precedence; otherwise the table's field name is
    // shown.
    if (s < captions_.size() && !captions_[s].isEmpty())
        return captions_[s];
    return QString::fromStdString(table_->fields().at(fieldOfColumn(section)).name);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!readOnly_ && table_->fields().at(fieldOfColumn(index.column())).type != FieldType::AutoInc)
        f |= Qt::ItemIsEditable;
    return f;
}

void MemTableModel::beginReset() {
    beginResetModel();
}

void MemTableModel::endReset() {
    // The row count is read again here, so a table whose display was suspended brings rows_ back
    // in step with a single reset.
    rows_ = table_->Active() ? table_->RecordCount() : 0;
    endResetModel();
}

void MemTableModel::beginInsertRow(int row) {
    beginInsertRows({}, row, row);
}

void MemTableModel::endInsertRow() {
    // rows_ changes between begin and end, so Qt reads the new count when the insert or removal
    // completes.
    ++rows_;
    endInsertRows();
}

void MemTableModel::beginRemoveRow(int row) {
    beginRemoveRows({}, row, row);
}

void MemTableModel::endRemoveRow() {
    --rows_;
    endRemoveRows();
}

void MemTableModel::rowChanged(int row) {
    // Changes to rows the views do not yet know about are not reported.
    if (row < 0 || row >= rows_ || fields_.empty())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace ledrix
