/*
 * Gives each test its own folder, created with mkdtemp under the system temp directory and removed
 * recursively when the object is destroyed. Copying is deleted, so only one object removes each
 * folder.
 */
#pragma once
// A private folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ordwell {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ordwell-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern's buffer in place, which is why the pattern is kept
    // in a string that can be written.
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Joins with "/" and returns a plain string, so results can go straight to APIs that take
  // std::string.
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace ordwell
