#pragma once

// moc cannot parse the C++20 standard headers that the core pulls in.
#ifndef Q_MOC_RUN
#include "tables/MemTable.h"
#endif

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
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
    // The row's RecId, which stays with it while the table is sorted; 0 outside the rows.
    std::int64_t recIdAt(int row) const;
    // The table row holding `recId`, -1 when it is gone.
    int rowOfRecId(std::int64_t recId) const;

    // Called after each edit through the view that changed a value, with the value before.
    using EditRecorder = std::function<void(std::int64_t recId, int field, const Value& before)>;
    void setEditRecorder(EditRecorder recorder) { recorder_ = std::move(recorder); }
    // Edited cells are drawn marked: `delta` +1 for an edit, -1 for its undo.
    void markEdited(std::int64_t recId, int field, int delta);
    bool isEdited(const QModelIndex& index) const;
    int editedCells() const { return static_cast<int>(edited_.size()); }
    void clearEdited();
    // Rows to draw as needing attention (the fiscal-code list's incomplete rows).
    void setRowAttention(std::function<bool(int row)> attention);

signals:
    // An edited text that the field cannot take; the cell keeps its value.
    void editRejected(const QString& message, int row, int column, const QString& typed);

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
    EditRecorder recorder_;
    std::map<std::pair<std::int64_t, int>, int> edited_; // (RecId, field) -> edits standing
    std::function<bool(int)> attention_;
    // The row count the views were last told about; while the table's display is suspended
    // the table may hold more or fewer rows than this.
    int rows_ = 0;
    bool readOnly_ = false;
};

} // namespace ledrix
