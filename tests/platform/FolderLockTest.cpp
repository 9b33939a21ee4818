/*
 * Checks the per-folder lock across processes and within one. A helper process takes the lock on a
 * folder; tryLock from the test must fail while that process lives and succeed after it ends or is
 * killed. Within one process, each tryLock on the same folder succeeds and shares one lock, whose
 * file is removed when the last handle goes. Anything other than a regular file at the lock file's
 * path raises EFileError and is left as it was.
 */
#include "platform/FolderLock.h"

#include "platform/Errors.h"

#include "support/AltroProcesso.h"
#include "support/FixtureDb.h"
#include "support/LeggiFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <functional>
#include <string>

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
        // An orderly end removes the lock file. A kill leaves the file but frees the lock, so
        // tryLock must not take the file's presence alone as a holder.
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
    // The lock taken by the check above was a temporary released at once, and releasing it also
    // removed the file the killed process left.
    EXPECT_FALSE(fs::exists(dir.path() / FolderLock::kFileName));
}

TEST(FolderLock, OneProcessSharesItsLockAndOtherProcessesWait) {
    test::TempDir dir;
    auto primo = FolderLock::tryLock(dir.path());
    ASSERT_TRUE(primo);
    // The same folder by another spelling is the same lock.
    auto secondo = FolderLock::tryLock(dir.path() / "." / "");
    ASSERT_TRUE(secondo);
    // Releasing the first handle keeps the lock held while the second handle lives.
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

#ifndef _WIN32
// A link, a folder or a FIFO in the lock file's place is refused, never followed: nothing is
// created or locked where a link points, and what stands there stays.
TEST(FolderLock, ALinkOrAnythingButAFileInTheLockFilesPlaceIsRefused) {
    // The links point into altrove, which holds one existing file. After each case it must hold no
    // new file, and the old file must keep its bytes.
    test::TempDir dir;
    const fs::path altrove = dir.path() / "altrove";
    fs::create_directory(altrove);
    std::ofstream(altrove / "esistente") << "di qualcuno";
    const fs::path cartella = dir.path() / "esportazione";
    const fs::path lock = cartella / FolderLock::kFileName;
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"link to a missing file", [&] { fs::create_symlink(altrove / "creato", lock); }},
        {"link to a file", [&] { fs::create_symlink(altrove / "esistente", lock); }},
        {"link to itself", [&] { fs::create_symlink(lock, lock); }},
        {"folder", [&] { fs::create_directory(lock); }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh folder, because the previous case left its own object at
        // the lock path.
        fs::remove_all(cartella);
        fs::create_directory(cartella);
        c.make();
        // The type is read without following links, before and after the call, and the two must
        // match.
        const fs::file_type prima = fs::symlink_status(lock).type();
        try {
            FolderLock::tryLock(cartella);
            ADD_FAILURE() << "locked";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(".ledrix-export.lock non è un file del "
                                                 "programma"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(fs::symlink_status(lock).type(), prima);
        EXPECT_FALSE(fs::exists(altrove / "creato"));
        EXPECT_EQ(test::leggiFile(altrove / "esistente"), "di qualcuno");
    }
}
#endif

// A missing folder cannot hold the lock file, so tryLock throws rather than returning no lock.
TEST(FolderLock, AFolderThatCannotHoldTheLockFileIsAnError) {
    test::TempDir dir;
    EXPECT_THROW(FolderLock::tryLock(dir.path() / "manca"), EFileError);
}

} // namespace
} // namespace ledrix
