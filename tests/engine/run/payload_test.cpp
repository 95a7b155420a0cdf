// Phase 1 on the modelled machine: the working folder, the Hex file read
// back into the image, and the library next to the executable.
#include "engine/payload.h"

#include <gtest/gtest.h>

#include "platform/win_errors.h"
#include "run_helpers.h"

namespace ordwell {
namespace {

// kTemp comes from the model and ends in a separator, so the names are joined onto it directly.
const std::string kTemp = ModelFiles::kTempPath;
const std::string kHexInTemp = kTemp + "VESKTemp";
const std::string kProgramFolder = "C:\\Ordwell\\";
const std::string kLibrary = kProgramFolder + "libusb0.dll";

// Each test starts from an initialised scenario with an empty log.
struct Payload : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(s.Init());
    s.dialog.ClearLog();  // as an Update press does
  }
  ModelFiles& files() { return s.machine.files(); }
  // The text of each message box shown so far, in order.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : s.window.MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  Scenario s;
};

TEST_F(Payload, AGoodExtraction) {
  // Cleared first, so that matching bytes prove the image was read back from the file.
  s.dialog.firmware.Fill(0x00);
  ASSERT_TRUE(s.dialog.ExtractPayload());
  EXPECT_EQ(s.dialog.LogText(),
            "获取系统文件临时路径...\r\n"
            "获取到的临时文件路径：" + kTemp + "\r\n"
            "释放Hex文件...\r\n"
            "释放Hex文件成功\r\n"
            "读取Hex文件成功\r\n"
            "释放dll文件...\r\n"
            "释放dll资源文件成功\r\n");
  // The file must hold the Intel HEX text of the scenario's image.
  EXPECT_EQ(files().Content(kHexInTemp), IntelHexText(s.image()));
  EXPECT_EQ(s.dialog.firmware.bytes, s.image().bytes);
  // The library goes next to the executable, never into the working folder.
  EXPECT_EQ(files().Content(kLibrary),
            "libusb 0.1 library of the modelled machine");
  EXPECT_FALSE(files().Content(kTemp + "libusb0.dll"));
  EXPECT_TRUE(s.window.MessageBoxes().empty());
}

// An earlier file that is read-only and hidden is overwritten, and both attributes end up cleared.
TEST_F(Payload, AReadOnlyHiddenHexFileIsReplaced) {
  files().PutFile(kHexInTemp, "left by an earlier run",
                  kFileAttributeReadOnly | kFileAttributeHidden |
                      kFileAttributeArchive);
  ASSERT_TRUE(s.dialog.ExtractPayload());
  EXPECT_EQ(files().Content(kHexInTemp), IntelHexText(s.image()));
  EXPECT_EQ(*files().Attributes(kHexInTemp) &
                (kFileAttributeReadOnly | kFileAttributeHidden),
            0u);
}

TEST_F(Payload, AMissingTemporaryFolderIsCreated) {
  const std::string folder = "C:\\Users\\Operator\\NewTemp\\";
  files().SetTempPath(folder);
  ASSERT_TRUE(s.dialog.ExtractPayload());
  EXPECT_TRUE(files().IsDirectory(folder));
  EXPECT_EQ(files().Content(folder + "VESKTemp"),
            IntelHexText(s.image()));
}

// Creating the temp folder fails with access denied; the folder of the executable is then used and
// logged as the path.
TEST_F(Payload, FallsBackToTheExecutablesFolder) {
  files().SetTempPath("C:\\Scratch\\Temp\\");
  files().FailCreateDirectory("C:\\Scratch\\Temp\\", winerr::kAccessDenied);
  ASSERT_TRUE(s.dialog.ExtractPayload());
  EXPECT_TRUE(InOrder(LogLines(s.dialog.LogText()),
                      {"文件夹创建失败，获取程序路径代替临时文件夹",
                       "获取到的临时文件路径：" + kProgramFolder}));
  EXPECT_EQ(files().Content(kProgramFolder + "VESKTemp"),
            IntelHexText(s.image()));
}

// "C:\" plus 300 characters plus "\" is 304 characters, over the 260 the extraction accepts.
TEST_F(Payload, ATemporaryPathLongerThan260CharactersIsA1) {
  files().SetTempPath("C:\\" + std::string(300, 't') + "\\");
  EXPECT_FALSE(s.dialog.ExtractPayload());
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "Get windows temp path error !\n (Error code A1)"});
}

TEST_F(Payload, AMissingResourceLeavesAnEmptyFile) {
  const struct {
    const char* type;
    uint16_t id;
    std::string path;
    const char* box;
  } cases[] = {
      {"HEX", 158, kHexInTemp, "Update program is corrupted !\n (Error code A4)"},
      {"DLL", 165, kLibrary,
       "Update program is corrupted !\n (Error code Init2)"},
  };
  // Each case builds its own Scenario, hiding the fixture's, so the removal affects only that
  // case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Scenario s;
    ASSERT_TRUE(s.Init());
    s.machine.resources().Remove(c.type, c.id);
    EXPECT_FALSE(s.dialog.ExtractPayload());
    // The target file exists but stays empty, the progress shows the first of four steps as
    // failed, and Update is enabled again.
    EXPECT_EQ(s.machine.files().Content(c.path), "");
    ASSERT_EQ(s.window.MessageBoxes().size(), 1u);
    EXPECT_EQ(s.window.MessageBoxes()[0].text, c.box);
    EXPECT_EQ(s.window.MessageBoxes()[0].style, kMbIconError);
    EXPECT_EQ(s.window.ControlText(kIdProgress), "Error->(1/4)");
    EXPECT_TRUE(s.window.IsEnabled(kIdUpdate));
  }
}

TEST_F(Payload, AnOversizeImageWarnsBeforeA5) {
  std::string hex;
  // 513 records of 32 bytes make 16416 data bytes, 32 over 0x4000. The checksum field 00 is not
  // verified, and the last record's address 0x4000 is not what trips the limit, since the first
  // 16384 bytes already lie below it.
  for (int record = 0; record < 513; ++record) {  // one record too many
    char line[80];
    std::snprintf(line, sizeof line, ":20%04X00%s00\r\n", (record * 32) & 0xFFFF,
                  std::string(64, 'A').c_str());
    hex += line;
  }
  s.machine.resources().PutText("HEX", 158, hex + ":00000001FF");
  EXPECT_FALSE(s.dialog.ExtractPayload());
  const auto boxes = s.window.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "文件超出0x4000 !");
  EXPECT_EQ(boxes[0].style, kMbIconWarning);
  EXPECT_EQ(boxes[1].text,
            "Unable to read the keyboard program !\n (Error code A5)");
}

// --- the file helpers ---

TEST(DirectoryOfPath, CutsAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Ordwell\\Ordwell.exe", "C:\\Ordwell"},
      {"/usr/lib/ordwell/ordwell", "/usr/lib/ordwell"},
      {"C:\\mixed/separators\\file", "C:\\mixed/separators"},
      {"C:\\folder\\", "C:\\folder"},
      {"\\file", ""},
      {"file", ""},
      {"", ""},
  };
  // Cuts at the last '\' or '/' and drops that separator; a path without one gives "".
  for (const auto& c : cases) EXPECT_EQ(DirectoryOfPath(c.path), c.folder) << c.path;
}

TEST(MakeFileWritable, ClearsReadOnlyAndHiddenKeepingTheRestAndTheTimes) {
  ModelMachine machine;
  ModelFiles& files = machine.files();
  const std::string path = "C:\\Data\\file";
  files.PutFile(path, "x",
                kFileAttributeReadOnly | kFileAttributeHidden |
                    kFileAttributeSystem | kFileAttributeArchive);
  FileStatus before;
  ASSERT_TRUE(files.GetStatus(path, before));
  // Clears read-only and hidden, leaving system and archive set and the created and modified times
  // unchanged.
  ASSERT_TRUE(MakeFileWritable(files, path));
  FileStatus after;
  ASSERT_TRUE(files.GetStatus(path, after));
  EXPECT_EQ(after.attributes, kFileAttributeSystem | kFileAttributeArchive);
  EXPECT_EQ(after.created, before.created);
  EXPECT_EQ(after.modified, before.modified);

  // With opening made to fail, the call must return false.
  files.FailOpen(path, winerr::kSharingViolation);
  EXPECT_FALSE(MakeFileWritable(files, path));
}

TEST(ExtractResourceToFile, WritesTheResourceByteForByte) {
  ModelMachine machine;
  const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x0D, 0x0A, 0x1A};
  // Bytes that text handling could alter: NUL, 0xFF, CR LF and 0x1A must all reach the file
  // unchanged.
  machine.resources().Put("SYS", 160, bytes);
  // The type name matches without regard to case.
  ASSERT_TRUE(ExtractResourceToFile(machine.resources(), machine.files(), 160,
                                    "C:\\out.sys", "sys"));
  EXPECT_EQ(machine.files().Content("C:\\out.sys"),
            std::string("\x00\xFF\r\n\x1A", 5));
  // A failed write must make the extraction return false.
  machine.files().FailWrite("C:\\out.sys", winerr::kGenFailure);
  EXPECT_FALSE(ExtractResourceToFile(machine.resources(), machine.files(), 160,
                                     "C:\\out.sys", "SYS"));
}

}  // namespace
}  // namespace ordwell
