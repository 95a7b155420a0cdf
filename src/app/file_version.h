#pragma once
// The file-version text of the running executable, for the window title.
#include <string>

#include "platform/resources.h"

namespace ordwell {

// The "FileVersion" value of every translation of the version block, in
// order and run together; "None VerSion Supprot" when the executable has no
// version block.
std::string GetFileVersionString(Resources& resources);

}  // namespace ordwell
