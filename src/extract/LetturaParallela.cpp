#include "extract/LetturaParallela.h"

#include "platform/Errors.h"

#include <chrono>

namespace ledrix {

namespace {

// Keys handed over together: enough for the worker to sort a good part of a patient file's
// documents side by side, few enough that it starts early.
constexpr std::size_t kChiaviPerLotto = 4096;

// How often the waiting thread reports progress.
constexpr std::chrono::milliseconds kIntervalloAvanzamento{100};

} // namespace

LetturaParallela::LetturaParallela(const FbConnection& db, const FbTransaction& tr)
    : documenti_(db_, tr_) {
    db_.setDatabaseName(db.databaseName());
    db_.params() = db.params();
    db_.setSqlDialect(db.sqlDialect());
    tr_.params() = tr.params();
    tr_.setDefaultAction(TransactionAction::Rollback);
    tr_.setDefaultDatabase(&db_);
    locali_.reserve(kChiaviPerLotto);
    worker_ = std::thread([this] { lavora(); });
}

LetturaParallela::~LetturaParallela() {
    {
        const std::lock_guard l(m_);
        fermato_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void LetturaParallela::aggiungi(Chiave chiave) {
    locali_.push_back(std::move(chiave));
    if (locali_.size() >= kChiaviPerLotto)
        consegna();
}

void LetturaParallela::consegna() {
    if (locali_.empty())
        return;
    consegnate_ += locali_.size();
    {
        const std::lock_guard l(m_);
        coda_.insert(coda_.end(), std::make_move_iterator(locali_.begin()),
                     std::make_move_iterator(locali_.end()));
    }
    locali_.clear();
    cv_.notify_all();
}

void LetturaParallela::attendi(
    const std::function<void(std::size_t fatti, std::size_t totale)>& avanzamento) {
    consegna();
    {
        const std::lock_guard l(m_);
        finito_ = true;
    }
    cv_.notify_all();
    std::unique_lock l(m_);
    while (!terminato_) {
        l.unlock();
        avanzamento(lette_.load(), consegnate_.load());
        l.lock();
        cv_.wait_for(l, kIntervalloAvanzamento, [this] { return terminato_; });
    }
    l.unlock();
    worker_.join();
    if (errore_)
        std::rethrow_exception(errore_);
    avanzamento(consegnate_.load(), consegnate_.load());
}

void LetturaParallela::lavora() {
    try {
        try {
            db_.connect();
            tr_.start();
        } catch (const EDatabaseError&) {
            // No second attachment (a server's limit, a lock): the calling thread reads the
            // documents on its own attachment afterwards, as it does for any key missing here.
            const std::lock_guard l(m_);
            terminato_ = true;
            cv_.notify_all();
            return;
        }
        for (;;) {
            std::vector<Chiave> lotto;
            {
                std::unique_lock l(m_);
                cv_.wait(l, [this] { return fermato_ || finito_ || !coda_.empty(); });
                if (fermato_ || (finito_ && coda_.empty()))
                    break;
                lotto.swap(coda_);
            }
            const std::size_t prima = lette_.load();
            documenti_.carica(lotto, [&](std::size_t fatti, std::size_t totale) {
                if (totale > 0)
                    lette_ = prima + fatti * lotto.size() / totale;
            });
            lette_ = prima + lotto.size();
        }
        tr_.commit();
        db_.disconnect();
    } catch (...) {
        errore_ = std::current_exception();
    }
    {
        const std::lock_guard l(m_);
        terminato_ = true;
    }
    cv_.notify_all();
}

} // namespace ledrix
