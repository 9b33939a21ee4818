#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using ledrix::EFileError;
using ledrix::writeFileAtomic;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("ledrix-atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int entries() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytes) {
    const fs::path f = dir_ / "a.txt";
    writeFileAtomic(f, std::string("one\r\n\0two", 9));
    EXPECT_EQ(slurp(f), std::string("one\r\n\0two", 9));
    writeFileAtomic(f, "");
    EXPECT_TRUE(fs::exists(f));
    EXPECT_EQ(fs::file_size(f), 0u);
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFileTest, TargetThatIsAFolderFailsAndLeavesNoTemporaryFile) {
    const fs::path f = dir_ / "b.txt";
    fs::create_directory(f);
    try {
        writeFileAtomic(f, "data");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("b.txt"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("Impossibile scrivere il file ", 0), 0u);
    }
    EXPECT_TRUE(fs::is_directory(f));
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_THROW(writeFileAtomic(dir_ / "none" / "c.txt", "x"), EFileError);
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

} // namespace
