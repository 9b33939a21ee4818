#pragma once

// Movable owners of the ISC handles. Destruction releases what is still held without
// reporting (detach, roll back, drop, close): the explicit calls that report errors go through
// out(), and the client library zeroes the handle when they succeed.

#include <ibase.h>

#include <utility>

namespace ledrix::fb {

template <class H, class Release> class IscHandle {
public:
    IscHandle() = default;
    ~IscHandle() { reset(); }
    IscHandle(const IscHandle&) = delete;
    IscHandle& operator=(const IscHandle&) = delete;
    IscHandle(IscHandle&& o) noexcept : h_(std::exchange(o.h_, H{})) {}
    IscHandle& operator=(IscHandle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, H{});
        }
        return *this;
    }

    H get() const { return h_; }
    explicit operator bool() const { return h_ != H{}; }
    // For the client calls that fill in or end the handle.
    H* out() { return &h_; }
    void reset() noexcept {
        if (h_ != H{}) {
            Release{}(&h_);
            h_ = H{};
        }
    }

private:
    H h_{};
};

struct DetachDatabase {
    void operator()(isc_db_handle* h) const noexcept {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, h);
    }
};
struct RollbackTransaction {
    void operator()(isc_tr_handle* h) const noexcept {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, h);
    }
};
struct DropStatement {
    void operator()(isc_stmt_handle* h) const noexcept {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, h, DSQL_drop);
    }
};
struct CloseBlob {
    void operator()(isc_blob_handle* h) const noexcept {
        ISC_STATUS_ARRAY st;
        isc_close_blob(st, h);
    }
};

using Attachment = IscHandle<isc_db_handle, DetachDatabase>;
using TransactionHandle = IscHandle<isc_tr_handle, RollbackTransaction>;
using StatementHandle = IscHandle<isc_stmt_handle, DropStatement>;
using BlobHandle = IscHandle<isc_blob_handle, CloseBlob>;

} // namespace ledrix::fb
