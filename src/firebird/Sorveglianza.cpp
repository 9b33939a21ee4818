#include "firebird/Sorveglianza.h"

#include "platform/ConnessioniDiRete.h"
#include "platform/Interruzione.h"

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ledrix {

using Orologio = std::chrono::steady_clock;

// One per thread that calls the client: registering a call is an uncontended lock of the
// thread's own place, cheap enough for every fetch.
struct ChiamataSorvegliata::Posto {
    std::mutex m;
    bool attiva = false;   // a call is in progress
    std::uintptr_t db = 0; // its attachment; 0 for a login
    // A login: the connections open before it began, which the watchdog leaves alone.
    std::optional<ConnessioniDiRete> primaDellAccesso;
    Orologio::time_point inizio, ultimoPasso;
    int passo = 0; // 0 running, 1 raise sent, 2 abort sent (or the login's links shut)
};

namespace {

class Sorvegliante {
public:
    ~Sorvegliante() {
        {
            const std::lock_guard lock(m_);
            fine_ = true;
        }
        cv_.notify_all();
        if (t_.joinable())
            t_.join();
    }

    void aggiungi(const std::shared_ptr<ChiamataSorvegliata::Posto>& p) {
        const std::lock_guard lock(m_);
        if (!t_.joinable())
            t_ = std::thread([this] { sorveglia(); });
        posti_.push_back(p);
    }
    void togli(const ChiamataSorvegliata::Posto* p) {
        const std::lock_guard lock(m_);
        std::erase_if(posti_, [p](const auto& x) { return x.get() == p; });
    }

    std::atomic<int> limite{kAttesaMassimaPredefinita};

    bool interrotto(std::uintptr_t db) {
        const std::lock_guard lock(m_);
        return std::find(interrotti_.begin(), interrotti_.end(), db) != interrotti_.end();
    }
    void dimentica(std::uintptr_t db) {
        const std::lock_guard lock(m_);
        std::erase(interrotti_, db);
    }

private:
    void sorveglia() {
        std::unique_lock lock(m_);
        while (!fine_) {
            const int secondi = limite.load();
            // Looks often enough that a call overruns the limit by a small part of it, and
            // that a stop asked for from outside is honoured at once.
            const auto pausa = std::chrono::milliseconds(
                interruzioneGestita()
                    ? 100
                    : (secondi > 0 ? std::clamp(secondi * 250, 100, 1000) : 1000));
            cv_.wait_for(lock, pausa);
            const bool interrompi = interruzioneRichiesta();
            if (fine_ || (secondi <= 0 && !interrompi))
                continue;
            const auto ora = Orologio::now();
            const auto oltre = std::chrono::seconds(secondi);
            const auto grazia = interrompi ? std::chrono::seconds(1)
                                           : std::chrono::seconds(std::clamp(secondi / 4, 1, 10));
            for (const auto& p : posti_) {
                // The call cannot end (and its handle go) while its place is locked.
                const std::lock_guard chiamata(p->m);
                if (!p->attiva)
                    continue;
                // A login is let go a grace later: the client's own connect timeout, of the
                // same length, then answers first with the more telling cause.
                const auto limiteChiamata = p->primaDellAccesso ? oltre + grazia : oltre;
                if (p->passo == 0 && (interrompi || ora - p->inizio >= limiteChiamata)) {
                    p->passo = 1;
                    p->ultimoPasso = ora;
                    if (p->primaDellAccesso) {
                        // A login has no handle yet: its own links are cut.
                        p->primaDellAccesso->chiudiNuove();
                        p->passo = 2;
                        continue;
                    }
                    if (std::find(interrotti_.begin(), interrotti_.end(), p->db) ==
                        interrotti_.end())
                        interrotti_.push_back(p->db);
                    ISC_STATUS_ARRAY st;
                    auto h = static_cast<isc_db_handle>(p->db);
                    fb_cancel_operation(st, &h, fb_cancel_raise);
                } else if (p->passo == 1 && ora - p->ultimoPasso >= grazia) {
                    ISC_STATUS_ARRAY st;
                    auto h = static_cast<isc_db_handle>(p->db);
                    fb_cancel_operation(st, &h, fb_cancel_abort);
                    p->passo = 2;
                }
            }
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::thread t_;
    bool fine_ = false;
    std::vector<std::shared_ptr<ChiamataSorvegliata::Posto>> posti_;
    // Attachments the watchdog acted on: a slow call that still returned may have left the
    // link closed under the next one.
    std::vector<std::uintptr_t> interrotti_;
};

Sorvegliante& sorvegliante() {
    static Sorvegliante s;
    return s;
}

// The calling thread's place, given to the watchdog for the thread's lifetime.
class PostoDelThread {
public:
    PostoDelThread() : p_(std::make_shared<ChiamataSorvegliata::Posto>()) {
        sorvegliante().aggiungi(p_);
    }
    ~PostoDelThread() { sorvegliante().togli(p_.get()); }
    PostoDelThread(const PostoDelThread&) = delete;
    PostoDelThread& operator=(const PostoDelThread&) = delete;
    ChiamataSorvegliata::Posto& operator*() const { return *p_; }

private:
    std::shared_ptr<ChiamataSorvegliata::Posto> p_;
};

} // namespace

void impostaAttesaMassima(int secondi) {
    sorvegliante().limite.store(std::max(secondi, 0));
}

int attesaMassima() {
    return sorvegliante().limite.load();
}

bool attaccoInterrotto(std::uintptr_t db) {
    return db != 0 && sorvegliante().interrotto(db);
}

void attaccoNuovo(std::uintptr_t db) {
    sorvegliante().dimentica(db);
}

ChiamataSorvegliata::ChiamataSorvegliata(std::uintptr_t db) {
    if (db != 0)
        registra(db, false);
}

ChiamataSorvegliata::ChiamataSorvegliata(Accesso) {
    registra(0, true);
}

void ChiamataSorvegliata::registra(std::uintptr_t db, bool accesso) {
    // Neither a limit nor a stop to honour: nothing to watch.
    if (attesaMassima() <= 0 && !interruzioneGestita())
        return;
    static thread_local PostoDelThread posto;
    Posto& p = *posto;
    // Taken before the place is locked: the watchdog must not wait for the scan.
    std::optional<ConnessioniDiRete> prima;
    if (accesso)
        prima = ConnessioniDiRete::attuali();
    const std::lock_guard lock(p.m);
    if (p.attiva)
        return;
    p.attiva = true;
    p.db = db;
    p.primaDellAccesso = std::move(prima);
    p.inizio = Orologio::now();
    p.passo = 0;
    posto_ = &p;
}

ChiamataSorvegliata::~ChiamataSorvegliata() {
    interrotta();
}

bool ChiamataSorvegliata::interrotta() {
    if (posto_) {
        const std::lock_guard lock(posto_->m);
        interrotta_ = posto_->passo > 0;
        posto_->attiva = false;
        posto_->db = 0;
        posto_->primaDellAccesso.reset();
        posto_ = nullptr;
    }
    return interrotta_;
}

} // namespace ledrix
