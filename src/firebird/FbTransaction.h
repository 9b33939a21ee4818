#pragma once

// One transaction on one connection (see firebird/Firebird.h for the rules of the wrapper).

#include <memory>

namespace ledrix {

class FbConnection;
class FbDsql;

// How a transaction sees the work of the others and meets their locks. The defaults are the
// engine's own: a snapshot of the database as the transaction starts, writes allowed, and a
// lock held by another transaction waited for.
struct TransactionOptions {
    enum class Isolation {
        Snapshot,      // one view for the whole transaction (isc_tpb_concurrency)
        ReadCommitted, // each statement sees what is committed when it runs
        Consistency,   // snapshot with the tables it touches locked against writers
    };
    Isolation isolation = Isolation::Snapshot;
    // Read committed: a row another transaction is changing is read as last committed
    // (rec_version) instead of waiting for it or failing.
    bool lastCommittedVersion = true;
    bool wait = true; // false: a lock held by another fails at once (nowait)
    bool readOnly = false;

    bool operator==(const TransactionOptions&) const = default;
};

// What a transaction does when its connection disconnects.
enum class TransactionAction { Rollback, Commit, CommitRetaining, RollbackRetaining };

class FbTransaction {
public:
    FbTransaction();
    ~FbTransaction() noexcept; // rolls back when active
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    void setOptions(const TransactionOptions& options); // the next start() takes them
    const TransactionOptions& options() const;

    void setDefaultAction(TransactionAction a); // Commit unless set
    TransactionAction defaultAction() const;

    // The connection the transaction runs on (one; setting another detaches the former).
    void setDefaultDatabase(FbConnection* db);
    FbConnection* defaultDatabase() const;

    void start(); // throws when already active or the connection is not connected
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Ends an active transaction by the default end action.
    void endTransaction();
    bool inTransaction() const;

    struct Impl;

private:
    friend class FbConnection;
    friend class FbDsql;
    std::unique_ptr<Impl> d_;
};

} // namespace ledrix
