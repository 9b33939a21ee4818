#include "platform/FineGarantita.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ledrix {
namespace {

using namespace std::chrono_literals;

// A process stuck after a stop (a call that never returns) still ends, with the code given.
TEST(FineGarantitaDeathTest, UnProcessoBloccatoFinisceConIlCodice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const FineGarantita fine(200ms, 3);
            std::this_thread::sleep_for(10min);
        },
        ::testing::ExitedWithCode(3), "");
}

// One that ends in time goes on as it would.
TEST(FineGarantita, FinitoInTempoNonFaNulla) {
    { const FineGarantita fine(10min, 3); }
    SUCCEED();
}

} // namespace
} // namespace ledrix
