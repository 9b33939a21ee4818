#pragma once

#include "data/Firebird.h"
#include "extract/DocumentiCollegati.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace ledrix {

// Reads the linked documents of a practice database on a second attachment in a worker
// thread, while the calling thread streams the movements: their keys are handed over as they
// arrive. Read committed on both attachments makes the rows the same as one attachment would
// read. Only this object's members are shared with the worker; the operator, the working
// tables and the first attachment stay with the calling thread.
class LetturaParallela {
public:
    using Chiave = std::tuple<std::string, std::int64_t, std::int32_t>;

    // A second attachment like `db`, with a transaction like `tr`; the worker connects it.
    LetturaParallela(const FbConnection& db, const FbTransaction& tr);
    // Stops the worker (after the block it reads) and waits for it.
    ~LetturaParallela();
    LetturaParallela(const LetturaParallela&) = delete;
    LetturaParallela& operator=(const LetturaParallela&) = delete;

    // Key of a document to read; passed on to the worker in batches.
    void aggiungi(Chiave chiave);
    // No more keys: waits for the worker to read them all, calling `avanzamento` on this
    // thread now and then with the keys read and handed over. Rethrows the worker's error.
    // Then `documenti()` holds what was read.
    void attendi(const std::function<void(std::size_t fatti, std::size_t totale)>& avanzamento);

    DocumentiCollegati& documenti() { return documenti_; }

private:
    void lavora();
    void consegna(); // hands the local batch to the worker

    FbConnection db_;
    FbTransaction tr_;
    DocumentiCollegati documenti_;

    std::vector<Chiave> locali_; // filled by the calling thread only
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Chiave> coda_;
    bool finito_ = false, fermato_ = false, terminato_ = false;
    std::exception_ptr errore_;
    std::atomic<std::size_t> consegnate_{0}, lette_{0};
    std::thread worker_;
};

} // namespace ledrix
