#pragma once

// One attachment to a Firebird database (see firebird/Firebird.h for the rules of the wrapper).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

class FbTransaction;
class FbDsql;

class FbConnection {
public:
    FbConnection();
    explicit FbConnection(std::string databaseName);
    ~FbConnection() noexcept; // rolls back active transactions, then detaches
    FbConnection(const FbConnection&) = delete;
    FbConnection& operator=(const FbConnection&) = delete;

    // "C:\db\one.gdb", "/var/db/p.fdb" (embedded) or "srv01:C:\db\two.gdb", "127.0.0.1:/p.fdb".
    void setDatabaseName(std::string name);
    const std::string& databaseName() const;

    // "name=value" lines, in order; edit freely while disconnected.
    std::vector<std::string>& params();
    const std::vector<std::string>& params() const;
    // Value of the first "name=..." line (name case-insensitive), "" when absent.
    std::string param(std::string_view name) const;

    void setSqlDialect(int dialect); // 1 unless set
    int sqlDialect() const;
    // Kept for completeness: this program never prompts for a login.
    void setLoginPrompt(bool on);
    bool loginPrompt() const;

    // The transaction used by queries and statements bound to this connection without one.
    // Setting it also makes this connection the transaction's default database when it has
    // none yet.
    void setDefaultTransaction(FbTransaction* tr);
    FbTransaction* defaultTransaction() const;

    void connect();    // throws EDatabaseError with the server's text
    void disconnect(); // no-op when not connected; see the header comment for transactions
    bool connected() const;

    // Executes one statement with no parameters and no result in its own transaction,
    // committed at once (DDL in fixtures, maintenance). Requires a connection.
    void executeImmediate(std::string_view sql);

    // Creates the database file `name` with SQL dialect `dialect` and connects this object to
    // it (the name and parameters of this object are used; no default character set).
    void createDatabase(int dialect = 1);

    struct Impl;

private:
    friend class FbTransaction;
    friend class FbDsql;
    std::unique_ptr<Impl> d_;
};

} // namespace ledrix
