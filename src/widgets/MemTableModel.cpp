#include "widgets/MemTableModel.h"

#include "platform/Errors.h"
#include "widgets/ValueText.h"

#include <exception>

namespace ledrix {

MemTableModel::MemTableModel(TMemTable& table, std::vector<int> fieldIndexes, QObject* parent)
    : QAbstractTableModel(parent), table_(&table), fields_(std::move(fieldIndexes)),
      rows_(table.Active() ? table.RecordCount() : 0) {
    table_->addObserver(this);
}

MemTableModel::~MemTableModel() {
    table_->removeObserver(this);
}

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

bool MemTableModel::rowReadable(int row) const {
    return row >= 0 && row < rows_ && table_->Active() && row < table_->RecordCount();
}

Value MemTableModel::valueAt(int row, int column) const {
    if (!rowReadable(row) || column < 0 || column >= columnCount())
        return std::monostate{};
    return table_->valueAt(row, fieldOfColumn(column));
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const FieldType type = table_->fields().at(fieldOfColumn(index.column())).type;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(valueAt(index.row(), index.column()), type);
    case Qt::EditRole:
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
    if (role != Qt::EditRole || !index.isValid() || !rowReadable(index.row()) ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = fieldOfColumn(index.column());
    try {
        // The field converts the text (an empty one clears a non-text field); the table
        // reports the change, or the move to the row's sorted place, itself.
        table_->setValueAt(index.row(), field, Value(value.toString().toStdString()));
        return true;
    } catch (const EConvertError&) {
        emit editRejected(invalidValueMessage(index, value.toString()));
        return false;
    } catch (const std::exception& e) {
        emit editRejected(QString::fromStdString(e.what()));
        return false;
    }
}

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
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    const auto s = static_cast<std::size_t>(section);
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
    rows_ = table_->Active() ? table_->RecordCount() : 0;
    endResetModel();
}

void MemTableModel::beginInsertRow(int row) {
    beginInsertRows({}, row, row);
}

void MemTableModel::endInsertRow() {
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
    if (row < 0 || row >= rows_ || fields_.empty())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace ledrix
