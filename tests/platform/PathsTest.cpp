/*
 * Tests the path helpers against the real filesystem. UTF-8 names go to paths and back byte for
 * byte, and a file made with an accented name is found again by listing its folder. The program's
 * folder, the home folder and the documents folder resolve to real directories, and the proposed
 * export folder and native separator are checked on each platform. The writability check passes an
 * existing empty folder and fails a missing one, and on POSIX it fails a folder without write
 * bits.
 */
#include "platform/Paths.h"

#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ledrix {
namespace {

namespace fs = std::filesystem;

TEST(Paths, Utf8NamesGoBothWaysUnchanged) {
    // The cases include Euro, dash and guillemet signs, a letter with tilde, and a slash, which a
    // path may treat as a separator.
    for (const std::string nome : {"config.ini", "Città di Forlì", "€ 100 – «prova»", "Ñandú/ö"}) {
        EXPECT_EQ(utf8FromPath(pathFromUtf8(nome)), nome);
    }
}

TEST(Paths, AFileWithAnAccentedNameIsCreatedAndFound) {
    const fs::path dir = fs::temp_directory_path() / pathFromUtf8("ledrix-percorsi-però");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / pathFromUtf8("Esportazione è.txt");
    std::ofstream(file) << "x";
    bool trovato = false;
    for (const auto& e : fs::directory_iterator(dir))
        trovato = trovato || utf8FromPath(e.path().filename()) == "Esportazione è.txt";
    EXPECT_TRUE(trovato);
    fs::remove_all(dir);
}

TEST(Paths, TheProgramsFolderHoldsThisTestProgram) {
    const fs::path folder = executableFolder();
    EXPECT_TRUE(folder.is_absolute()) << folder;
#ifdef _WIN32
    EXPECT_TRUE(fs::exists(folder / "test_platform.exe")) << folder;
#else
    EXPECT_TRUE(fs::exists(folder / "test_platform")) << folder;
#endif
}

TEST(Paths, HomeAndDocumentsFoldersExist) {
    EXPECT_TRUE(fs::is_directory(homeFolder())) << homeFolder();
    EXPECT_TRUE(fs::is_directory(documentsFolder())) << documentsFolder();
}

TEST(Paths, ProposedExportFolder) {
#ifdef _WIN32
    EXPECT_EQ(defaultExportFolder(), "C:\\Esportazione Ledrix");
    EXPECT_STREQ(nativeSeparator(), "\\");
#else
    EXPECT_EQ(fs::path(defaultExportFolder()), homeFolder() / "Esportazione Ledrix");
    EXPECT_STREQ(nativeSeparator(), "/");
#endif
}

TEST(Paths, WritableFolder) {
    const fs::path dir = fs::temp_directory_path() / "ledrix-scrivibile";
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_TRUE(isWritableFolder(dir));
    EXPECT_TRUE(fs::is_empty(dir)) << "the check leaves nothing behind";
    EXPECT_FALSE(isWritableFolder(dir / "manca"));
#ifndef _WIN32
    // Folder permissions are POSIX mode bits; Windows has ACLs, which no test here sets.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    // The check runs through test::senzaPrivilegi, which passes its result back as 1 or 0; the
    // folder now has no write bit for anyone.
    EXPECT_EQ(test::senzaPrivilegi([&] { return isWritableFolder(dir) ? 1 : 0; }), 0);
    fs::permissions(dir, fs::perms::all);
#endif
    fs::remove_all(dir);
}

} // namespace
} // namespace ledrix
