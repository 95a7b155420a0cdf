#include "app/file_version.h"

#include <cstdio>

#include "app/version_block.h"

namespace ordwell {

std::string GetFileVersionString(Resources& resources) {
  const auto bytes = resources.Find(kVersionResourceType, kVersionResourceId);
  if (!bytes) return "None VerSion Supprot";
  const auto block = VersionBlock::Parse(std::string_view(
      reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!block) return "None VerSion Supprot";

  std::string result;
  for (const Translation& t : block->Translations()) {
    char path[64];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\FileVersion",
                  t.language, t.codePage);
    if (const auto value = block->QueryValue(path)) result += *value;
  }
  return result;
}

}  // namespace ordwell
