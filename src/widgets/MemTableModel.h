#pragma once

// moc cannot parse the C++20 standard headers that the core pulls in.
#ifndef Q_MOC_RUN
#include "data/MemTable.h"
#endif

#include <QAbstractTableModel>

#include <vector>

namespace ledrix {

// A live Qt model over one working table. Columns are the table fields chosen by the view, in
// the view's order. The table's change notifications become begin/end calls; a table whose
// display was suspended sends one reset when it is resumed.
class MemTableModel : public QAbstractTableModel, private TableObserver {
    Q_OBJECT
public:
    // `fieldIndexes`: the table field shown by each model column.
    MemTableModel(TMemTable& table, std::vector<int> fieldIndexes, QObject* parent = nullptr);
    ~MemTableModel() override;

    TMemTable& table() const { return *table_; }
    int fieldOfColumn(int column) const { return fields_.at(static_cast<std::size_t>(column)); }
    int columnOfField(int fieldIndex) const; // -1 when not shown by this model
    void setCaptions(std::vector<QString> captions) { captions_ = std::move(captions); }
    void setReadOnly(bool ro) { readOnly_ = ro; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The raw value behind a cell; null outside the rows the model knows.
    Value valueAt(int row, int column) const;

signals:
    // An edited text that the field cannot take; the cell keeps its value.
    void editRejected(const QString& message);

private:
    // The operator's message for a typed text that the cell's field does not take.
    QString invalidValueMessage(const QModelIndex& index, const QString& typed) const;

    void beginReset() override;
    void endReset() override;
    void beginInsertRow(int row) override;
    void endInsertRow() override;
    void beginRemoveRow(int row) override;
    void endRemoveRow() override;
    void rowChanged(int row) override;
    bool rowReadable(int row) const;

    TMemTable* table_;
    std::vector<int> fields_;
    std::vector<QString> captions_;
    // The row count the views were last told about; while the table's display is suspended
    // the table may hold more or fewer rows than this.
    int rows_ = 0;
    bool readOnly_ = false;
};

} // namespace ledrix
