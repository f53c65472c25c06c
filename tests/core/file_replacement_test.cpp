// A new version of a file replaces the old one only once it is complete; the
// private directory it is made in goes in every case, an interruption too.
#include "core/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/core_types.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

class FileReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("tabulon_replace_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  static void Put(const fs::path& APath, const std::string& AText) {
    std::ofstream(APath, std::ios::binary) << AText;
  }
  static std::string Get(const fs::path& APath) {
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Entries of the folder: the target alone once a replacement is over.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(FDir), {}));
  }
  fs::path FDir;
};

TEST_F(FileReplacement, CommitReplacesTheTargetAndKeepsItsPermissions) {
  const fs::path target = FDir / "book.xlsm";
  Put(target, "old");
  chmod(target.c_str(), 0640);
  {
    TsFileReplacement r(target.string());
    EXPECT_EQ(fs::path(r.Path()).filename(), "book.xlsm") << "the writer sees the extension";
    EXPECT_NE(fs::path(r.Path()).parent_path(), FDir);
    Put(r.Path(), "new");
    EXPECT_EQ(Get(target), "old") << "untouched until complete";
    r.Commit();
  }
  EXPECT_EQ(Get(target), "new");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileReplacement, WithoutCommitTheTargetStaysAndNothingIsLeft) {
  const fs::path target = FDir / "out.csv";
  Put(target, "old");
  {
    TsFileReplacement r(target.string());
    Put(r.Path(), "half");
    // A writer's own replacement inside, as the XLSX writer makes one.
    TsFileReplacement inner(r.Path());
    Put(inner.Path(), "inner");
  }
  EXPECT_EQ(Get(target), "old");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileReplacement, MessagesNameTheTarget) {
  const fs::path target = FDir / "out.xlsx";
  TsFileReplacement r(target.string());
  EXPECT_EQ(r.NamingTarget("Cannot write \"" + r.Path() + "\": disk full"),
            "Cannot write \"" + target.string() + "\": disk full");
  EXPECT_THROW(TsFileReplacement((FDir / "missing" / "x.xlsx").string()), ETabulonWriter);
}

TEST_F(FileReplacement, ATerminatingSignalRemovesTheDirectory) {
  const fs::path target = FDir / "out.xlsx";
  Put(target, "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TsFileReplacement r(target.string(), true);
    Put(r.Path(), "half");
    TsFileReplacement inner(r.Path());  // nested one level, as in a save
    Put(inner.Path(), "inner");
    raise(SIGTERM);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(Get(target), "old");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
}  // namespace tabulon
