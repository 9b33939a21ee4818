#include "platform/FolderLock.h"

#include "platform/Errors.h"

#include "support/AltroProcesso.h"
#include "support/FixtureDb.h"

#include <gtest/gtest.h>

namespace ledrix {
namespace {

namespace fs = std::filesystem;
using test::AltroProcesso;

TEST(FolderLock, AnotherProcessHoldingTheFolderRefusesItUntilItEnds) {
    test::TempDir dir;
    {
        AltroProcesso altro(dir.path());
        ASSERT_TRUE(altro.preso);
        EXPECT_TRUE(fs::exists(dir.path() / FolderLock::kFileName));
        EXPECT_FALSE(FolderLock::tryLock(dir.path()));
        altro.termina();
        EXPECT_FALSE(fs::exists(dir.path() / FolderLock::kFileName));
        EXPECT_TRUE(FolderLock::tryLock(dir.path()));
    }
    {
        AltroProcesso ucciso(dir.path());
        ASSERT_TRUE(ucciso.preso);
        ucciso.uccidi();
        // The killed process leaves its lock file, but not its lock.
        EXPECT_TRUE(fs::exists(dir.path() / FolderLock::kFileName));
        EXPECT_TRUE(FolderLock::tryLock(dir.path()));
    }
    EXPECT_FALSE(fs::exists(dir.path() / FolderLock::kFileName));
}

TEST(FolderLock, OneProcessSharesItsLockAndOtherProcessesWait) {
    test::TempDir dir;
    auto primo = FolderLock::tryLock(dir.path());
    ASSERT_TRUE(primo);
    // The same folder by another spelling is the same lock.
    auto secondo = FolderLock::tryLock(dir.path() / "." / "");
    ASSERT_TRUE(secondo);
    primo.reset();
    {
        AltroProcesso altro(dir.path());
        EXPECT_FALSE(altro.preso); // still held by `secondo`
    }
    secondo.reset();
    EXPECT_FALSE(fs::exists(dir.path() / FolderLock::kFileName));
    AltroProcesso altro(dir.path());
    EXPECT_TRUE(altro.preso);
}

TEST(FolderLock, AFolderThatCannotHoldTheLockFileIsAnError) {
    test::TempDir dir;
    EXPECT_THROW(FolderLock::tryLock(dir.path() / "manca"), EFileError);
}

} // namespace
} // namespace ledrix
