/*
 * Keeps the modelled drive as one map from normalized keys to entries, each a folder or a file
 * with its content and status, behind one mutex that every public call and every Writer takes.
 * Every path goes through Key before any lookup, so separators, doubled or trailing backslashes
 * and letter case all fold to one spelling. A failing call sets the model's last error through
 * Fail and returns false, null or 0. Per-path faults set by the test controls are checked before
 * anything about the entry itself. A Writer holds only its owner and key and finds the entry again
 * on each write, so a write fault set after the file was opened still applies.
 */
#include "platform/model/model_files.h"

#include "platform/model/ascii_case.h"
#include "platform/model/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {
// 100 ns units since 1601, as file times count, at the simulated start.
constexpr int64_t kFileTimeAtStart = 133'000'000'000'000'000;
}  // namespace

// Returned by CreateAlways; it takes the owner's mutex itself, so concurrent writes append whole
// buffers one after another.
class ModelFiles::Writer : public WritableFile {
 public:
  Writer(ModelFiles& owner, std::string key) : owner_(owner), key_(std::move(key)) {}

  size_t Write(std::span<const uint8_t> bytes) override {
    std::lock_guard lock(owner_.mutex_);
    // A write fault comes before the lookup and lands no bytes; a failed write reports 0 with the
    // last error set.
    if (auto error = owner_.FaultAt(owner_.writeFaults_, key_)) {
      Fail(*error);
      return 0;
    }
    auto entry = owner_.entries_.find(key_);
    if (entry == owner_.entries_.end()) {
      Fail(winerr::kFileNotFound);
      return 0;
    }
    // Each write only extends the content and moves the modified time; created and accessed times
    // stay as CreateAlways left them.
    entry->second.content.append(bytes.begin(), bytes.end());
    entry->second.status.modified = owner_.FileTime();
    return bytes.size();
  }

 private:
  ModelFiles& owner_;
  const std::string key_;
};

// MakeDirectoriesLocked also makes every folder above these, such as "C:\\Windows" and "C:"; the
// temp path's trailing backslash is dropped by Key.
ModelFiles::ModelFiles(ModelClock& clock) : clock_(clock) {
  for (const char* folder :
       {"C:\\Ordwell", kTempPath, "C:\\Windows\\System32\\drivers",
        "C:\\Windows\\SysWOW64\\drivers"})
    MakeDirectoriesLocked(Key(folder));
}

bool ModelFiles::ModulePath(std::string& path) {
  std::lock_guard lock(mutex_);
  if (modulePathError_ != 0) return Fail(modulePathError_);
  path = modulePath_;
  return true;
}

// On success the length without a terminator is returned; a path of n characters longer than
// kMaxPath returns n + 1 and leaves path untouched.
size_t ModelFiles::TempPath(std::string& path) {
  std::lock_guard lock(mutex_);
  if (tempPath_.empty()) {
    Fail(winerr::kGenFailure);
    return 0;
  }
  // A path that does not fit reports the room it needs.
  if (tempPath_.size() > kMaxPath) return tempPath_.size() + 1;
  path = tempPath_;
  return tempPath_.size();
}

bool ModelFiles::WindowsDirectory(std::string& path) {
  std::lock_guard lock(mutex_);
  if (windowsDirectoryError_ != 0) return Fail(windowsDirectoryError_);
  path = windowsDirectory_;
  return true;
}

bool ModelFiles::IsDirectory(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto entry = entries_.find(Key(path));
  return entry != entries_.end() && entry->second.directory;
}

bool ModelFiles::CreateDirectory(const std::string& path) {
  std::lock_guard lock(mutex_);
  const std::string key = Key(path);
  if (auto error = FaultAt(createDirectoryFaults_, key)) return Fail(*error);
  // The checks run in order: fault, any existing entry (file or folder), then a parent that is a
  // folder, so only the one missing level is ever made here.
  if (entries_.contains(key)) return Fail(winerr::kAlreadyExists);
  if (!ParentIsDirectory(key)) return Fail(winerr::kPathNotFound);
  MakeDirectoriesLocked(key);
  return true;
}

bool ModelFiles::Exists(const std::string& path) {
  std::lock_guard lock(mutex_);
  return entries_.contains(Key(path));
}

// Faults and refusals all return before entries_ is touched, so a refused call leaves the map as
// it was.
std::unique_ptr<WritableFile> ModelFiles::CreateAlways(const std::string& path) {
  std::lock_guard lock(mutex_);
  const std::string key = Key(path);
  if (auto error = FaultAt(openFaults_, key)) {
    Fail(*error);
    return nullptr;
  }
  if (!ParentIsDirectory(key)) {
    Fail(winerr::kPathNotFound);
    return nullptr;
  }
  auto existing = entries_.find(key);
  if (existing != entries_.end()) {
    const Entry& entry = existing->second;
    // Replacing a read-only or hidden file is refused, as on Windows.
    if (entry.directory ||
        (entry.status.attributes & (kFileAttributeReadOnly | kFileAttributeHidden))) {
      Fail(winerr::kAccessDenied);
      return nullptr;
    }
  }
  Entry& entry = entries_[key];
  const int64_t now = FileTime();
  // Inserting into a std::map keeps earlier iterators valid, so existing still tells whether the
  // entry is new; a replaced file keeps its created time, while its content is cleared and its
  // attributes reset to archive only.
  if (existing == entries_.end()) entry.status.created = now;
  entry.content.clear();
  entry.status.attributes = kFileAttributeArchive;
  entry.status.accessed = now;
  entry.status.modified = now;
  return std::make_unique<Writer>(*this, key);
}

bool ModelFiles::ReadAll(const std::string& path, std::string& content) {
  std::lock_guard lock(mutex_);
  const std::string key = Key(path);
  // The open fault map is shared with CreateAlways and SetStatus, so one FailOpen blocks all three
  // for the path.
  if (auto error = FaultAt(openFaults_, key)) return Fail(*error);
  auto entry = entries_.find(key);
  if (entry == entries_.end()) return Fail(winerr::kFileNotFound);
  if (entry->second.directory) return Fail(winerr::kAccessDenied);
  content = entry->second.content;
  return true;
}

bool ModelFiles::GetStatus(const std::string& path, FileStatus& status) {
  std::lock_guard lock(mutex_);
  auto entry = entries_.find(Key(path));
  // No open fault is checked here, and folders are reported like files.
  if (entry == entries_.end()) return Fail(winerr::kFileNotFound);
  status = entry->second.status;
  return true;
}

bool ModelFiles::SetStatus(const std::string& path, const FileStatus& status) {
  std::lock_guard lock(mutex_);
  const std::string key = Key(path);
  if (auto error = FaultAt(openFaults_, key)) return Fail(*error);
  auto entry = entries_.find(key);
  if (entry == entries_.end()) return Fail(winerr::kFileNotFound);
  // The directory bit is kept from the old attributes and cannot be set or cleared by the caller;
  // bits above the low byte are dropped, while the times are taken as given.
  const uint32_t directoryBit = entry->second.status.attributes & kFileAttributeDirectory;
  entry->second.status = status;
  entry->second.status.attributes =
      (status.attributes & 0xFF & ~kFileAttributeDirectory) | directoryBit;
  return true;
}

uint32_t ModelFiles::LastError() const { return model::GetLastError(); }

void ModelFiles::SetModulePath(const std::string& path, uint32_t error) {
  std::lock_guard lock(mutex_);
  modulePath_ = path;
  modulePathError_ = error;
}

void ModelFiles::SetTempPath(const std::string& path) {
  std::lock_guard lock(mutex_);
  tempPath_ = path;
}

void ModelFiles::SetWindowsDirectory(const std::string& path, uint32_t error) {
  std::lock_guard lock(mutex_);
  windowsDirectory_ = path;
  windowsDirectoryError_ = error;
}

// Bypasses faults and the read-only and hidden checks; an existing folder at path becomes a file,
// and all three times are set to now.
void ModelFiles::PutFile(const std::string& path, const std::string& content,
                         uint32_t attributes) {
  std::lock_guard lock(mutex_);
  const std::string key = Key(path);
  MakeDirectoriesLocked(ParentKey(key));
  Entry& entry = entries_[key];
  entry.directory = false;
  entry.content = content;
  entry.status.attributes = attributes & 0xFF & ~kFileAttributeDirectory;
  entry.status.created = entry.status.accessed = entry.status.modified = FileTime();
}

void ModelFiles::MakeDirectories(const std::string& path) {
  std::lock_guard lock(mutex_);
  MakeDirectoriesLocked(Key(path));
}

std::optional<std::string> ModelFiles::Content(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto entry = entries_.find(Key(path));
  if (entry == entries_.end() || entry->second.directory) return std::nullopt;
  return entry->second.content;
}

std::optional<uint32_t> ModelFiles::Attributes(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto entry = entries_.find(Key(path));
  if (entry == entries_.end()) return std::nullopt;
  return entry->second.status.attributes;
}

void ModelFiles::FailOpen(const std::string& path, uint32_t error) {
  std::lock_guard lock(mutex_);
  openFaults_[Key(path)] = error;
}

void ModelFiles::FailWrite(const std::string& path, uint32_t error) {
  std::lock_guard lock(mutex_);
  writeFaults_[Key(path)] = error;
}

void ModelFiles::FailCreateDirectory(const std::string& path, uint32_t error) {
  std::lock_guard lock(mutex_);
  createDirectoryFaults_[Key(path)] = error;
}

// "c:/Users//x\" and "C:\USERS\X" name the same folder.
std::string ModelFiles::Key(const std::string& path) {
  // A backslash right after another is skipped, collapsing runs; the trailing loop leaves a lone
  // "\\" as it is, but turns "C:\\" into "C:".
  std::string key;
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c == '\\' && !key.empty() && key.back() == '\\') continue;
    key += c;
  }
  while (key.size() > 1 && key.back() == '\\') key.pop_back();
  return model::ToUpperAscii(key);
}

// A key without a backslash has no parent, so "C:" ends the upward walk and ParentIsDirectory is
// false for it, making CreateDirectory("D:") fail with kPathNotFound.
std::string ModelFiles::ParentKey(const std::string& key) {
  const size_t slash = key.rfind('\\');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

bool ModelFiles::ParentIsDirectory(const std::string& key) const {
  const std::string parent = ParentKey(key);
  if (parent.empty()) return false;
  auto entry = entries_.find(parent);
  return entry != entries_.end() && entry->second.directory;
}

std::optional<uint32_t> ModelFiles::FaultAt(
    const std::map<std::string, uint32_t>& faults, const std::string& key) const {
  auto found = faults.find(key);
  // A stored 0 counts as no fault, which is how a Fail... control called with 0 lifts it while the
  // key stays in the map.
  if (found == faults.end() || found->second == 0) return std::nullopt;
  return found->second;
}

// ElapsedUs times 10 turns microseconds into 100 ns units: 1.5 s elapsed adds 15,000,000.
int64_t ModelFiles::FileTime() { return kFileTimeAtStart + clock_.ElapsedUs() * 10; }

// Walks from key up to the drive, marking each entry as a folder with only the directory
// attribute; a file on the way becomes a folder, and an existing folder's attributes are reset.
void ModelFiles::MakeDirectoriesLocked(const std::string& key) {
  for (std::string folder = key; !folder.empty(); folder = ParentKey(folder)) {
    Entry& entry = entries_[folder];
    entry.directory = true;
    entry.status.attributes = kFileAttributeDirectory;
  }
}

// Returning false lets the bool methods end with return Fail(error).
bool ModelFiles::Fail(uint32_t error) {
  model::SetLastError(error);
  return false;
}

}  // namespace ordwell
