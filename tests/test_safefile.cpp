// SPDX-License-Identifier: GPL-3.0-or-later
// Saving whole or not at all (platform/safefile.h).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/exceptions.h"
#include "platform/safefile.h"
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include "tests/support/full_disk.h"
#endif

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() /
        ("vimra-safefile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(SafeFileTest, ReplacesTheFileKeepingItsModeAndLinks) {
#if defined(__EMSCRIPTEN__)
  // The page saves by download; Emscripten's file system in memory keeps no
  // modes of its own for a file made beside another and renamed over it.
  GTEST_SKIP() << "the page saves by download, not through this file system";
#endif
  const fs::path target = folder_ / "tabel.csv";
  rtl::WriteFileSafely(target.string(), "ny");
  EXPECT_EQ(Read(target), "ny");
#if !defined(_WIN32)
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const fs::path link = folder_ / "link.csv";
  fs::create_symlink("tabel.csv", link);
  rtl::WriteFileSafely(link.string(), "nyere");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "nyere");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640U);
  EXPECT_EQ(Entries(folder_), (std::set<std::string>{"link.csv", "tabel.csv"}));
#endif
}

// The messages name the file and say why, in Danish; nothing is left behind.
TEST_F(SafeFileTest, NamesTheFileAndTheReason) {
  fs::create_directory(folder_ / "mappe");
  const struct {
    const char* name;
    fs::path target;
    std::string message;
  } cases[] = {
      {"missing folder", folder_ / "findes-ikke" / "x.svg",
       "Kan ikke oprette filen " + (folder_ / "findes-ikke" / "x.svg").string() +
           ": mappen findes ikke"},
      {"a folder", folder_ / "mappe",
       "Kan ikke oprette filen " + (folder_ / "mappe").string() + ": det er en mappe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      rtl::WriteFileSafely(c.target.string(), "x");
      ADD_FAILURE() << "no error";
    } catch (const rtl::EFCreateError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
  EXPECT_EQ(Entries(folder_), (std::set<std::string>{"mappe"}));
}

// An unfinished save leaves nothing: the temporary file goes with the object.
TEST_F(SafeFileTest, AnUncommittedSaveLeavesTheEarlierFile) {
#if defined(__EMSCRIPTEN__)
  // The page saves by download; Emscripten's file system in memory keeps no
  // modes of its own for a file made beside another and renamed over it.
  GTEST_SKIP() << "the page saves by download, not through this file system";
#endif
  const fs::path target = folder_ / "log.txt";
  rtl::WriteFileSafely(target.string(), "tidligere");
  {
    rtl::SafeFile file(target.string());
    file.Write("halvt");
  }
  EXPECT_EQ(Read(target), "tidligere");
  EXPECT_EQ(Entries(folder_), (std::set<std::string>{"log.txt"}));
}

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
// On a full disk every size fails, the earlier file stays whole and no
// temporary file is left (QSaveFile in Qt 6.4 reported success below its
// 16 KiB buffer and left the target empty).
TEST(SafeFileFullDisk, FailsAndKeepsTheEarlierFile) {
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{100}, std::size_t{16000}, std::size_t{200000}}) {
    SCOPED_TRACE(size);
    testsupport::FullDisk disk;
    if (!disk.SkipReason().empty()) GTEST_SKIP() << disk.SkipReason();
    const std::string earlier = "tidligere gemt\r\n";
    ASSERT_TRUE(disk.PutThenFill("tabel.csv", earlier));
    try {
      rtl::WriteFileSafely(disk.File("tabel.csv"), std::string(size, 'y'));
      ADD_FAILURE() << "no error";
    } catch (const rtl::EWriteError& error) {
      EXPECT_EQ(error.Message(),
                "Kan ikke skrive filen " + disk.File("tabel.csv") + ": disken er fuld");
    }
    EXPECT_EQ(Read(disk.File("tabel.csv")), earlier);
    EXPECT_EQ(Entries(disk.Path()),
              (std::set<std::string>{"tabel.csv", std::string(testsupport::FullDisk::kFiller)}));
  }
}
#endif

TEST(SystemErrorText, SaysWhyInDanish) {
  EXPECT_EQ(rtl::SystemErrorText(ENOSPC), "disken er fuld");
  EXPECT_EQ(rtl::SystemErrorText(EACCES), "adgang nægtet");
  EXPECT_EQ(rtl::OutputProblem(ENOSPC),
            "kan ikke skrive resultatet på standard-output: disken er fuld");
  EXPECT_EQ(rtl::OutputProblem(0), "kan ikke skrive resultatet på standard-output");
}

}  // namespace
