// The lock of a file that only grows (the journal of exports) held by another process: the
// wait is told, bounded, and ended at once by a stop asked for from outside.
#include "platform/AppendFile.h"
#include "platform/Errors.h"
#include "platform/Interruzione.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace ledrix {
namespace {

class AppendFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("ledrix-append-") + info->name() + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
        file_ = dir_ / "giornale.tsv";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_, file_;
};

// A second holder (another export) keeps the lock: told once, then refused at the limit;
// let go while waited for, the lock is taken.
TEST_F(AppendFileTest, ALockHeldElsewhereIsToldAndWaitedForUpToItsLimit) {
    std::optional<AppendFile> altro;
    altro.emplace(file_);
    int detto = 0;
    try {
        AppendFile(file_, AttesaBlocco{300ms, [&] { ++detto; }});
        ADD_FAILURE() << "lock taken while held";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("lo tiene bloccato"), std::string::npos) << e.what();
    }
    EXPECT_EQ(detto, 1);

    std::thread rilascia([&] {
        std::this_thread::sleep_for(300ms);
        altro.reset();
    });
    AppendFile mio(file_, AttesaBlocco{30s, [&] { ++detto; }});
    rilascia.join();
    mio.append("riga\n");
    EXPECT_EQ(detto, 2);
    EXPECT_EQ(mio.size(), 5u);
}

#ifndef _WIN32
// SIGTERM while waiting ends the wait with the stop (at the limit it would be EFileError).
TEST_F(AppendFileTest, AStopAskedForWhileWaitingEndsTheWait) {
    const AppendFile altro(file_);
    const GestioneInterruzione gestione;
    std::thread segnale([] {
        std::this_thread::sleep_for(300ms);
        ::kill(::getpid(), SIGTERM);
    });
    EXPECT_THROW(AppendFile(file_, AttesaBlocco{60s, {}}), EInterruzione);
    segnale.join();
}
#endif

} // namespace
} // namespace ledrix
