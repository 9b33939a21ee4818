#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ledrix {

enum class FieldType { AutoInc, Text, Integer, SmallInt, Date, DateTime, Amount };

struct FieldDef {
    std::string name;
    FieldType type;
    int size = 0; // characters, for Text
};

// A field value: null, text (UTF-8), whole number, date/date-time, amount.
using Value = std::variant<std::monostate, std::string, std::int64_t, TDateTime, Currency>;

// A table's definition: its name, its fields after RecId, and its sort field ("" for none).
struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;
    std::string sortField;
};

enum class SortDirection { Ascending, Descending };

enum class TableState { Inactive, Browse, Edit, Insert };

// Receives the table's change notifications (a Qt model maps them to begin/end calls).
// While the display is suspended nothing is sent; resuming sends one reset.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    virtual void beginReset() {}
    virtual void endReset() {}
    virtual void beginInsertRow(int /*row*/) {}
    virtual void endInsertRow() {}
    virtual void beginRemoveRow(int /*row*/) {}
    virtual void endRemoveRow() {}
    virtual void rowChanged(int /*row*/) {}
};

class TMemTable;

// One field of the current row (of the row being appended while in insert state).
class TField {
public:
    TField(TMemTable& table, int index) : table_(&table), index_(index) {}

    const std::string& name() const;
    FieldType type() const;
    int size() const;
    int index() const { return index_; }

    bool isNull() const;
    // Null reads as "" / 0 / zero amount / date 0.
    // Text: as stored; whole numbers: decimal; date: dd/mm/yyyy; date-time: the date, plus
    // " hh:nn:ss" when the time is not 0; amount: shortest form ("45,5").
    std::string asString() const;
    // The edit text: as asString, but amounts with two decimals ("45,50").
    std::string editText() const;
    std::int64_t asInteger() const;
    Currency asCurrency() const;
    TDateTime asDateTime() const;
    Value value() const;

    // Writes convert to the field's type; text is cut to the field's width; an empty text
    // written to a non-text field makes it null. Writing needs the edit or insert state.
    // Conversion failures throw EConvertError; whole numbers out of the field's range and
    // RecId throw Error.
    void setString(std::string_view v);
    void setInteger(std::int64_t v);
    void setCurrency(Currency v);
    void setDateTime(TDateTime v);
    void setValue(const Value& v);
    void setValue(Value&& v); // a text that fits is taken over, not copied
    void clear();

private:
    // The checks that every change of a value passes.
    void controllaModificabile() const;

    TMemTable* table_;
    int index_;
};

// In-memory working table: typed named fields (RecId first), kept in the order of its sort
// field; equal keys in order of adding (reverse order when descending).
class TMemTable {
public:
    // A new table is open and empty. `fields` come after RecId (a leading RecId is taken as it).
    TMemTable(std::string name, std::vector<FieldDef> fields, std::string sortField = {});
    explicit TMemTable(const TableDef& def);
    ~TMemTable();
    TMemTable(const TMemTable&) = delete;
    TMemTable& operator=(const TMemTable&) = delete;

    const std::string& name() const;
    // All fields, RecId at index 0.
    const std::vector<FieldDef>& fields() const;
    int fieldCount() const;
    int fieldIndex(std::string_view name) const; // case-insensitive; -1 when absent
    bool FindField(std::string_view name) const;
    TField FieldByName(std::string_view name); // throws Error "Campo «x» non trovato"

    void Open();
    void Close();
    bool Active() const;

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    TableState State() const;

    void First();
    void Next();
    bool Eof() const;
    int RecordCount() const;
    int RecNo() const; // 0-based position of the current row, -1 when none

    // Exact, case-sensitive; first match in table order becomes current. Each value is first
    // converted to its field's type without loss ("123" matches the integer 123); a value that
    // cannot be converted, or null against a non-null field, does not match.
    bool Locate(std::string_view keyFields, const std::vector<Value>& values);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    void SetSortedField(std::string_view field); // "" for none
    const std::string& SortedField() const;
    void SetSortDirection(SortDirection dir);
    SortDirection sortDirection() const;
    void Refresh();
    // The table side of a column-header click: an ascending indicator turns the order to
    // descending; otherwise the sort field changes and the direction is kept.
    void HeaderClick(std::string_view field, bool indicatorAscending);
    // Orders the rows by `field` in `dir` at once (one reordering), the first row current.
    void SortBy(std::string_view field, SortDirection dir);

    // List text format: field names (RecId left out) then one line per row, TAB separated,
    // edit texts with their TABs and line breaks as blanks, CR LF after every line,
    // Windows-1252. SaveToText gives the bytes that SaveToTextFile writes.
    std::string SaveToText() const;
    void SaveToTextFile(const std::filesystem::path& path) const;

    // Positional access for views and exports; setValueAt edits and posts the row.
    Value valueAt(int row, int field) const;
    std::string editTextAt(int row, int field) const;
    void setValueAt(int row, int field, const Value& v);
    void moveTo(int row);
    void insertRowAt(int row); // an empty posted row (grid "insert")
    void deleteRowAt(int row);

    void addObserver(TableObserver* o);
    void removeObserver(TableObserver* o);

private:
    friend class TField;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace ledrix
