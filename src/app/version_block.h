#pragma once
// The executable's version block, carried as resource VERSION 1 and read the
// way the version library reads one: values by their path
// ("\StringFileInfo\040904b0\FileVersion"), and the translation table
// ("\VarFileInfo\Translation") as language and code-page pairs.
//
// The block is text, one value a line: PATH=VALUE. Blank lines and lines
// that start with '#' are skipped; paths compare without regard to case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/resources.h"

namespace ordwell {

inline constexpr std::string_view kVersionResourceType = "VERSION";
inline constexpr uint16_t kVersionResourceId = 1;

struct Translation {
  uint16_t language = 0;
  uint16_t codePage = 0;
};

class VersionBlock {
 public:
  // nullopt when a line that is neither blank nor a comment has no '='.
  static std::optional<VersionBlock> Parse(std::string_view text);
  // The block carried among the resources; nullopt when there is none or it
  // does not parse.
  static std::optional<VersionBlock> Load(Resources& resources);

  // The value at path; nullopt when the block has none.
  std::optional<std::string> QueryValue(std::string_view path) const;
  // The string value name ("FileVersion") of one translation.
  std::optional<std::string> QueryString(const Translation& translation,
                                         std::string_view name) const;
  // The translation table in order; empty when the block has none or its
  // value is not a list of hexadecimal language and code-page pairs.
  std::vector<Translation> Translations() const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace ordwell
