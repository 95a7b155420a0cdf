/*
 * Tests ModelFiles, an in-memory model of the machine's file system built on a ModelClock. The
 * tests cover the default folder layout, path matching and attribute rules, and the errors each
 * call leaves in LastError. Paths are matched whichever separator or letter case they use, and
 * doubled or trailing separators are accepted. Each failure is set per path or per folder
 * (FailOpen, FailWrite, FailCreateDirectory, SetTempPath and so on) before the call that should
 * fail. Passing 0 as the error removes an open failure again.
 */
#include "platform/model/model_files.h"

#include <gtest/gtest.h>

#include "platform/win_errors.h"

namespace ordwell {
namespace {

// Views the string's bytes in place, so the span is only valid while `text` lives. Passing a
// temporary, as Write(Bytes(":...")) does, works because the temporary lasts until the end of that
// full expression.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class ModelFilesTest : public ::testing::Test {
 protected:
  // clock_ is declared before files_, so it is constructed first and is ready when files_ is built
  // from it.
  ModelClock clock_;
  ModelFiles files_{clock_};
};

TEST_F(ModelFilesTest, TheMachineHasItsFoldersInTheWindowsShape) {
  std::string path;
  ASSERT_TRUE(files_.ModulePath(path));
  EXPECT_EQ(path, "C:\\Ordwell\\Ordwell.exe");
  // Unlike the other folder calls, TempPath returns a length rather than a bool. The path it gives
  // ends in a backslash, and the returned length counts it.
  const size_t length = files_.TempPath(path);
  EXPECT_EQ(path, "C:\\Users\\Operator\\AppData\\Local\\Temp\\");
  EXPECT_EQ(length, path.size());
  ASSERT_TRUE(files_.WindowsDirectory(path));
  EXPECT_EQ(path, "C:\\Windows");
  EXPECT_TRUE(files_.IsDirectory("C:\\Windows\\SysWOW64\\drivers"));
  // Lower case, forward slashes and a trailing separator all name the same folder.
  EXPECT_TRUE(files_.IsDirectory("c:/windows/system32/DRIVERS/"));
}

TEST_F(ModelFilesTest, EitherSeparatorAndAnyCaseNameTheSameFile) {
  auto file = files_.CreateAlways("C:/Users/Operator/AppData/Local/Temp//VESKTemp");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write(Bytes(":00000001FF")), 11u);
  // Releases the write handle before the content is read back through a separate path.
  file.reset();
  std::string content;
  ASSERT_TRUE(files_.ReadAll("c:\\users\\operator\\appdata\\local\\temp\\vesktemp", content));
  EXPECT_EQ(content, ":00000001FF");
  // A newly created file carries only the archive attribute.
  EXPECT_EQ(files_.Attributes("C:\\Users\\Operator\\AppData\\Local\\Temp\\VESKTemp"),
            kFileAttributeArchive);
}

TEST_F(ModelFilesTest, ReplacingEmptiesTheFileAtOnce) {
  files_.PutFile("C:\\Ordwell\\libusb0.dll", "old library");
  auto file = files_.CreateAlways("C:\\Ordwell\\libusb0.dll");
  ASSERT_NE(file, nullptr);
  // The handle is still open here, so the old content is dropped when CreateAlways creates the
  // file, not on the first write or on close.
  EXPECT_EQ(files_.Content("C:\\Ordwell\\libusb0.dll"), "");
}

TEST_F(ModelFilesTest, AReadOnlyOrHiddenFileRefusesToBeReplacedUntilItsAttributesAreCleared) {
  for (uint32_t attribute : {kFileAttributeReadOnly, kFileAttributeHidden}) {
    const std::string path = "C:\\Ordwell\\file" + std::to_string(attribute);
    // The third argument sets the file's attributes, here the attribute under test plus archive.
    files_.PutFile(path, "kept", attribute | kFileAttributeArchive);
    EXPECT_EQ(files_.CreateAlways(path), nullptr);
    EXPECT_EQ(files_.LastError(), winerr::kAccessDenied);
    EXPECT_EQ(files_.Content(path), "kept");
    FileStatus status;
    ASSERT_TRUE(files_.GetStatus(path, status));
    // Clears only the bit under test, so archive must remain and the following Attributes check
    // can show exactly that.
    status.attributes &= ~attribute;
    ASSERT_TRUE(files_.SetStatus(path, status));
    EXPECT_EQ(files_.Attributes(path), kFileAttributeArchive);
    EXPECT_NE(files_.CreateAlways(path), nullptr);
  }
}

TEST_F(ModelFilesTest, APathCanBeMadeToFailToOpenOrToWrite) {
  const std::string path = "C:\\Ordwell\\VESKTemp";
  files_.PutFile(path, "x");
  // GetStatus still succeeds while the open failure is set, but SetStatus and ReadAll fail.
  // Passing 0 afterwards removes the failure.
  files_.FailOpen(path, winerr::kSharingViolation);
  EXPECT_EQ(files_.CreateAlways(path), nullptr);
  EXPECT_EQ(files_.LastError(), winerr::kSharingViolation);
  FileStatus status;
  ASSERT_TRUE(files_.GetStatus(path, status));
  EXPECT_FALSE(files_.SetStatus(path, status));
  std::string content;
  EXPECT_FALSE(files_.ReadAll(path, content));
  files_.FailOpen(path, 0);

  files_.FailWrite(path, 112);
  auto file = files_.CreateAlways(path);
  ASSERT_NE(file, nullptr);
  // A failed write reports 0 bytes written and leaves the error in LastError. The file stays empty
  // because CreateAlways already emptied it.
  EXPECT_EQ(file->Write(Bytes("data")), 0u);
  EXPECT_EQ(files_.LastError(), 112u);
  EXPECT_EQ(files_.Content(path), "");
}

TEST_F(ModelFilesTest, FilesNeedTheirFolderAndFoldersTheirParent) {
  EXPECT_EQ(files_.CreateAlways("C:\\Nowhere\\file"), nullptr);
  EXPECT_EQ(files_.LastError(), winerr::kPathNotFound);
  // CreateDirectory makes one level only, so a missing parent fails with kPathNotFound instead of
  // being created.
  EXPECT_FALSE(files_.CreateDirectory("C:\\Nowhere\\Deeper"));
  EXPECT_EQ(files_.LastError(), winerr::kPathNotFound);
  EXPECT_TRUE(files_.CreateDirectory("C:\\Nowhere"));
  EXPECT_FALSE(files_.CreateDirectory("C:\\Nowhere"));
  EXPECT_EQ(files_.LastError(), winerr::kAlreadyExists);
  std::string content;
  EXPECT_FALSE(files_.ReadAll("C:\\Nowhere\\missing", content));
  EXPECT_EQ(files_.LastError(), winerr::kFileNotFound);
}

TEST_F(ModelFilesTest, TheTempPathCanBeMissingTooLongOrUncreatable) {
  std::string path;
  files_.SetTempPath("C:\\Temp\\Gone\\");
  // 13 is the length of "C:\Temp\Gone\": 3 for "C:\", 4 for "Temp", 1 separator, 4 for "Gone" and
  // the trailing separator.
  EXPECT_EQ(files_.TempPath(path), 13u);
  EXPECT_FALSE(files_.IsDirectory(path));
  files_.FailCreateDirectory(path, winerr::kAccessDenied);
  EXPECT_FALSE(files_.CreateDirectory(path));
  EXPECT_EQ(files_.LastError(), winerr::kAccessDenied);

  // Builds 3 + 260 + 1 = 264 characters.
  const std::string longPath = "C:\\" + std::string(260, 'x') + "\\";
  files_.SetTempPath(longPath);
  // path still holds the previous temp path, so it is cleared first. That way the emptiness check
  // shows that TempPath wrote nothing.
  path.clear();
  // When the path is too long, TempPath returns a length above kMaxPath and leaves path untouched.
  EXPECT_GT(files_.TempPath(path), kMaxPath);
  EXPECT_TRUE(path.empty());

  files_.SetTempPath("");
  EXPECT_EQ(files_.TempPath(path), 0u);
}

TEST_F(ModelFilesTest, ModuleAndWindowsFoldersCanFail) {
  std::string path;
  // An empty path together with an error code makes the call return false and leave that code in
  // LastError.
  files_.SetModulePath("", 122);
  EXPECT_FALSE(files_.ModulePath(path));
  EXPECT_EQ(files_.LastError(), 122u);
  files_.SetWindowsDirectory("", 5);
  EXPECT_FALSE(files_.WindowsDirectory(path));
  EXPECT_EQ(files_.LastError(), 5u);
}

}  // namespace
}  // namespace ordwell
