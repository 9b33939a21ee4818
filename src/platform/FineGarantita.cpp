#include "platform/FineGarantita.h"

#include <cstdlib>

namespace ledrix {

FineGarantita::FineGarantita(const std::chrono::milliseconds entro, const int codice)
    : t_([this, entro, codice] {
          std::unique_lock lock(m_);
          if (cv_.wait_for(lock, entro, [this] { return finito_; }))
              return;
          // Whatever is stuck cannot be unwound from here: the files of the run are whole
          // (each is replaced in one rename), the rest the system releases. No stream is
          // flushed: the stuck thread may hold its lock.
          std::_Exit(codice);
      }) {}

FineGarantita::~FineGarantita() {
    {
        const std::lock_guard lock(m_);
        finito_ = true;
    }
    cv_.notify_all();
    t_.join();
}

} // namespace ledrix
