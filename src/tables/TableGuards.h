#pragma once

#include "tables/MemTable.h"

#include <initializer_list>
#include <vector>

namespace ledrix {

// A row being appended (or edited) that is either posted or, when an error unwinds before
// that, cancelled: a failed step never leaves a half-filled row in a table.
class PendingRow {
public:
    enum Mode { Append, Edit };
    explicit PendingRow(TMemTable& table, Mode mode = Append) : table_(table) {
        if (mode == Append)
            table_.Append();
        else
            table_.Edit();
    }
    ~PendingRow() {
        if (!posted_) {
            try {
                table_.Cancel();
            } catch (...) {
            }
        }
    }
    PendingRow(const PendingRow&) = delete;
    PendingRow& operator=(const PendingRow&) = delete;

    void post() {
        table_.Post();
        posted_ = true;
    }

private:
    TMemTable& table_;
    bool posted_ = false;
};

// Suspends the display of some tables for a scope; resumed also when an error unwinds.
class DisplaySuspension {
public:
    DisplaySuspension(std::initializer_list<TMemTable*> tables) : tables_(tables) {
        for (TMemTable* t : tables_)
            t->DisableControls();
    }
    ~DisplaySuspension() {
        for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
            try {
                (*it)->EnableControls();
            } catch (...) {
            }
        }
    }
    DisplaySuspension(const DisplaySuspension&) = delete;
    DisplaySuspension& operator=(const DisplaySuspension&) = delete;

private:
    std::vector<TMemTable*> tables_;
};

} // namespace ledrix
