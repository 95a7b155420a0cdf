#include "engine/payload.h"

#include <cstdio>

#include "engine/hex_image.h"
#include "engine/ordwell_dlg.h"

namespace ordwell {
namespace {

// The firmware's Intel HEX text and the USB access library.
constexpr uint16_t kHexResourceId = 158;
constexpr uint16_t kDllResourceId = 165;

// Besides the attribute being cleared, the directory bit and the two highest
// bits of the eight are never applied to a file.
constexpr uint32_t kNeverApplied = kFileAttributeDirectory | 0x40 | 0x80;

bool ClearAttribute(Files& files, const std::string& path, uint32_t attribute) {
  FileStatus status;
  if (!files.GetStatus(path, status)) return false;
  status.attributes &= ~(attribute | kNeverApplied);
  return files.SetStatus(path, status);
}

}  // namespace

bool ExtractResourceToFile(Resources& resources, Files& files, uint16_t id,
                           const std::string& path, std::string_view typeName) {
  const auto file = files.CreateAlways(path);
  if (!file) return false;
  const auto bytes = resources.Find(typeName, id);
  if (!bytes) return false;
  return file->Write(*bytes) == bytes->size();
}

bool MakeFileWritable(Files& files, const std::string& path) {
  return ClearAttribute(files, path, kFileAttributeReadOnly) &&
         ClearAttribute(files, path, kFileAttributeHidden);
}

std::string DirectoryOfPath(const std::string& path) {
  // Paths are composed in the Windows shape but may come from the platform
  // with '/' separators.
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string()
                                        : path.substr(0, separator);
}

// Phase 1 on the dialog thread: the working folder, the Hex file read back
// into the image, and the library next to the executable. Every line goes to
// the log without time stamp; a failure ends the run here.
bool COrdwellDlg::ExtractPayload() {
  Files& files = platform_.files;
  const auto fail = [this](const std::string& logLine,
                           const std::string& boxText) {
    AppendLog(logLine, 0, 1);
    EndRun("Error->(1/4)", boxText);
    return false;
  };

  /* executable path */
  std::string modulePath;
  if (!files.ModulePath(modulePath)) {
    const auto error = static_cast<int>(files.LastError());
    char logLine[64];
    char boxText[96];
    std::snprintf(logLine, sizeof logLine, "程序路径出错码：(%d)!", error);
    std::snprintf(boxText, sizeof boxText,
                  "Get Module File directory error：(%d) !\n (Error code A2)",
                  error);
    return fail(logLine, boxText);
  }
  const std::string moduleFolder = DirectoryOfPath(modulePath) + "\\";

  /* working folder */
  AppendLog("获取系统文件临时路径...", 0, 1);
  std::string folder;
  const size_t length = files.TempPath(folder);
  if (length == 0 || length > kMaxPath)
    return fail("得不到系统临时文件路径",
                "Get windows temp path error !\n (Error code A1)");
  if (!files.IsDirectory(folder) && !files.CreateDirectory(folder)) {
    AppendLog("文件夹创建失败，获取程序路径代替临时文件夹", 0, 1);
    folder = moduleFolder;
  }

  /* Hex file */
  AppendLog("获取到的临时文件路径：" + folder, 0, 1);
  const std::string hexPath = folder + "VESKTemp";
  if (files.Exists(hexPath) && !MakeFileWritable(files, hexPath))
    return fail(
        "释放资源失败-> “Hex文件”，请以管理员权限执行该应用程序",
        "Please to administrator privileges to perform the application !\n "
        "(Error code A3)");
  AppendLog("释放Hex文件...", 0, 1);
  if (!ExtractResourceToFile(platform_.resources, files, kHexResourceId,
                             hexPath, "Hex"))
    return fail("释放资源失败-> “Hex文件”",
                "Update program is corrupted !\n (Error code A4)");

  /* read the image */
  AppendLog("释放Hex文件成功", 0, 1);
  firmware.Fill(0xFF);
  const auto warn = [this](const std::string& text) {
    ShowMessage(text, kMbIconWarning);
  };
  if (!ReadHexImage(files, hexPath, firmware, warn))
    return fail("读取Hex文件失败",
                "Unable to read the keyboard program !\n (Error code A5)");
  AppendLog("读取Hex文件成功", 0, 1);

  /* library */
  AppendLog("释放dll文件...", 0, 1);
  if (!ExtractResourceToFile(platform_.resources, files, kDllResourceId,
                             moduleFolder + platform_.usb.LibraryFileName(),
                             "DLL"))
    return fail("释放资源失败-> “dll文件”",
                "Update program is corrupted !\n (Error code Init2)");
  AppendLog("释放dll资源文件成功", 0, 1);
  return true;
}

}  // namespace ordwell
