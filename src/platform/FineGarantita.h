#pragma once

// Ends the process with a given code if it is still alive a while after the object was made,
// unless the object goes first. After a stop was requested the program must end within
// seconds, even when a call into a library (the database client's detach) never returns and
// would keep the process, and the practice's lock with it, alive.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ledrix {

class FineGarantita {
public:
    FineGarantita(std::chrono::milliseconds entro, int codice);
    ~FineGarantita();
    FineGarantita(const FineGarantita&) = delete;
    FineGarantita& operator=(const FineGarantita&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool finito_ = false;
    std::thread t_;
};

} // namespace ledrix
