#pragma once

// One transaction on one connection (see data/Firebird.h for the rules of the wrapper).

#include <memory>
#include <string>
#include <vector>

namespace ledrix {

class FbConnection;
class FbDsql;

// What a transaction does when its connection disconnects.
enum class TransactionAction { Rollback, Commit, CommitRetaining, RollbackRetaining };

class FbTransaction {
public:
    FbTransaction();
    ~FbTransaction() noexcept; // rolls back when active
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    std::vector<std::string>& params();
    const std::vector<std::string>& params() const;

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
