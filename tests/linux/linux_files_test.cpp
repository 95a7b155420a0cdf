/*
 * Tests LinuxFiles, a Windows-style file layer whose Windows directory is a temp folder.
 * CreateAlways must truncate its own regular file in place, but must replace a symlink, a
 * hard-linked file or another user's file with a new file, leaving the old target unchanged. The
 * other tests map attributes, times, reads, missing entries and paths onto Windows error codes and
 * conventions, with backslashes accepted as separators.
 */
#include "platform/linux/linux_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win_errors.h"
#include "temp_folder.h"

namespace ordwell {
namespace {

namespace fs = std::filesystem;

class LinuxFilesTest : public testing::Test {
 protected:
  // True only when CreateAlways succeeds and every byte of text is written.
  bool Write(const std::string& path, const std::string& text) {
    auto file = files_.CreateAlways(path);
    if (!file) return false;
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()),
                          text.size());
    return file->Write(bytes) == text.size();
  }

  TempFolder folder_;
  TempFolder elsewhere_;  // stands for another user's corner of the disk
  // Declared after folder_, so the folder exists when the file layer is built on its path.
  LinuxFiles files_{folder_.path()};
};

TEST_F(LinuxFilesTest, CreateAlwaysReplacesTheContentOfItsOwnFile) {
  const std::string path = folder_ / "VESKTemp";
  ASSERT_TRUE(Write(path, "first, longer content"));
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_TRUE(Write(path, "second"));
  EXPECT_EQ(ReadText(path), "second");
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // truncated in place
}

// A symlink at the target name is replaced by a regular file, and the file it pointed to keeps its
// content.
TEST_F(LinuxFilesTest, CreateAlwaysNeverWritesThroughAPlantedLink) {
  const std::string victim = elsewhere_ / "victim";
  WriteText(victim, "precious");
  const std::string path = folder_ / "VESKTemp";
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);

  ASSERT_TRUE(Write(path, "firmware"));

  EXPECT_EQ(ReadText(victim), "precious");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(ReadText(path), "firmware");
}

// A second hard link is not truncated through; the path gets a new file and the other name keeps
// the old bytes.
TEST_F(LinuxFilesTest, CreateAlwaysReplacesAFileThatHasAnotherName) {
  const std::string other = elsewhere_ / "other-name";
  WriteText(other, "shared inode");
  const std::string path = folder_ / "VESKTemp";
  ASSERT_EQ(link(other.c_str(), path.c_str()), 0);

  ASSERT_TRUE(Write(path, "firmware"));

  EXPECT_EQ(ReadText(other), "shared inode");
  EXPECT_EQ(ReadText(path), "firmware");
}

TEST_F(LinuxFilesTest, CreateAlwaysReplacesAnotherUsersFile) {
  // Only root can give a file to another uid.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another's file";
  const std::string path = folder_ / "VESKTemp";
  WriteText(path, "someone else's");
  ASSERT_EQ(chown(path.c_str(), 4321, 4321), 0);
  const int held = open(path.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);

  ASSERT_TRUE(Write(path, "firmware"));

  char seen[32] = {};
  // The descriptor opened earlier still reads the old 14 bytes, so the old file was replaced
  // rather than rewritten. The new file belongs to the caller.
  EXPECT_EQ(pread(held, seen, sizeof seen - 1, 0), 14);
  EXPECT_STREQ(seen, "someone else's");
  close(held);
  struct stat now;
  ASSERT_EQ(stat(path.c_str(), &now), 0);
  EXPECT_EQ(now.st_uid, geteuid());
  EXPECT_EQ(ReadText(path), "firmware");
}

TEST_F(LinuxFilesTest, CreateAlwaysFailsOnAFolder) {
  ASSERT_TRUE(files_.CreateDirectory(folder_ / "sub"));
  EXPECT_EQ(files_.CreateAlways(folder_ / "sub"), nullptr);
  // A folder at the path gives nullptr with kAccessDenied.
  EXPECT_EQ(files_.LastError(), winerr::kAccessDenied);
}

// Backslashes in a path are treated as slashes, so the file lands in the drivers subfolder.
TEST_F(LinuxFilesTest, BackslashesSeparateAsWell) {
  ASSERT_TRUE(files_.CreateDirectory(folder_.path() + "\\drivers"));
  ASSERT_TRUE(Write(folder_.path() + "\\drivers\\VESKLIBUSB.sys", "text"));
  EXPECT_EQ(ReadText(folder_ / "drivers/VESKLIBUSB.sys"), "text");
  EXPECT_TRUE(files_.IsDirectory(folder_.path() + "\\drivers"));
  EXPECT_TRUE(files_.Exists(folder_.path() + "\\drivers\\VESKLIBUSB.sys"));
}

// Mode 0444 reads as ReadOnly alone. Clearing ReadOnly adds only the owner's write bit, giving
// 0644. The modified time is in nanoseconds: 1'000'000'000'123 becomes 1000 s and 123 ns. Hidden
// is dropped, so only ReadOnly reads back.
TEST_F(LinuxFilesTest, ReadOnlyIsTheOwnersWriteBitAndHiddenReadsClear) {
  const std::string path = folder_ / "VESKTemp";
  WriteText(path, "x");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  FileStatus status;
  ASSERT_TRUE(files_.GetStatus(path, status));
  EXPECT_EQ(status.attributes, kFileAttributeReadOnly);

  status.attributes &= ~kFileAttributeReadOnly;
  status.modified = 1'000'000'000'123;
  ASSERT_TRUE(files_.SetStatus(path, status));
  struct stat now;
  ASSERT_EQ(stat(path.c_str(), &now), 0);
  EXPECT_EQ(now.st_mode & 0777, 0644u);
  EXPECT_EQ(now.st_mtim.tv_sec, 1000);
  EXPECT_EQ(now.st_mtim.tv_nsec, 123);

  status.attributes |= kFileAttributeReadOnly | kFileAttributeHidden;
  ASSERT_TRUE(files_.SetStatus(path, status));
  ASSERT_TRUE(files_.GetStatus(path, status));
  EXPECT_EQ(status.attributes, kFileAttributeReadOnly);
}

// SetStatus through a symlink leaves the target's 0400 mode unchanged.
TEST_F(LinuxFilesTest, SetStatusLeavesWhatALinkPointsTo) {
  const std::string victim = elsewhere_ / "victim";
  WriteText(victim, "precious");
  ASSERT_EQ(chmod(victim.c_str(), 0400), 0);
  const std::string path = folder_ / "VESKTemp";
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);

  FileStatus status;
  ASSERT_TRUE(files_.GetStatus(path, status));
  EXPECT_TRUE(files_.SetStatus(path, status));

  struct stat now;
  ASSERT_EQ(stat(victim.c_str(), &now), 0);
  EXPECT_EQ(now.st_mode & 0777, 0400u);
}

// ReadAll returns raw bytes, including the NUL. A symlink is refused with kAccessDenied.
TEST_F(LinuxFilesTest, ReadAllGivesTheBytesButNeverFollowsALink) {
  const std::string path = folder_ / "VESKTemp";
  WriteText(path, std::string("a\0b", 3));
  std::string content;
  ASSERT_TRUE(files_.ReadAll(path, content));
  EXPECT_EQ(content, std::string("a\0b", 3));

  ASSERT_EQ(symlink(path.c_str(), (folder_ / "link").c_str()), 0);
  EXPECT_FALSE(files_.ReadAll(folder_ / "link", content));
  EXPECT_EQ(files_.LastError(), winerr::kAccessDenied);
}

TEST_F(LinuxFilesTest, MissingEntriesReportFileNotFound) {
  FileStatus status;
  EXPECT_FALSE(files_.GetStatus(folder_ / "none", status));
  EXPECT_EQ(files_.LastError(), winerr::kFileNotFound);
  EXPECT_FALSE(files_.Exists(folder_ / "none"));
  EXPECT_FALSE(files_.IsDirectory(folder_ / "none"));
  // A missing parent folder also reports kFileNotFound.
  EXPECT_FALSE(files_.CreateDirectory(folder_ / "none/deeper"));
  EXPECT_EQ(files_.LastError(), winerr::kFileNotFound);
}

TEST_F(LinuxFilesTest, CreateDirectoryOfAnExistingFolderFails) {
  // An existing folder is an error, kAlreadyExists, not a success.
  EXPECT_FALSE(files_.CreateDirectory(folder_.path()));
  EXPECT_EQ(files_.LastError(), winerr::kAlreadyExists);
}

// TempPath returns the length in characters and ends the path with a slash: "/var/tmp/" is 9, and
// with TMPDIR unset "/tmp/" is 5. The last value is 11 bytes but 9 characters.
TEST_F(LinuxFilesTest, TempPathEndsInASeparator) {
  std::string path;
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(files_.TempPath(path), 9u);
  EXPECT_EQ(path, "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(files_.TempPath(path), 5u);
  EXPECT_EQ(path, "/tmp/");
  // characters, not bytes: "é" is one
  setenv("TMPDIR", "/tmp/\xC3\xA9t\xC3\xA9", 1);
  EXPECT_EQ(files_.TempPath(path), 9u);
}

// ModulePath names this test binary. WindowsDirectory returns the folder given to the constructor.
TEST_F(LinuxFilesTest, ModulePathIsThisProgramAndWindowsTheStateFolder) {
  std::string path;
  ASSERT_TRUE(files_.ModulePath(path));
  EXPECT_EQ(fs::path(path).filename(), "ordwell_linux_tests");
  ASSERT_TRUE(files_.WindowsDirectory(path));
  EXPECT_EQ(path, folder_.path());
}

}  // namespace
}  // namespace ordwell
