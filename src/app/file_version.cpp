/*
 * Builds the window-title version text by loading the version block and joining each translation's
 * FileVersion in table order, with no separator; translations without one are skipped.
 */
#include "app/file_version.h"

#include "app/version_block.h"

namespace ordwell {

std::string GetFileVersionString(Resources& resources) {
  const auto block = VersionBlock::Load(resources);
  if (!block) return "None VerSion Supprot";
  std::string result;
  for (const Translation& t : block->Translations()) {
    if (const auto value = block->QueryString(t, "FileVersion")) result += *value;
  }
  return result;
}

}  // namespace ordwell
