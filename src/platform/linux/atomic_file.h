#pragma once
// Records of the state folder are replaced whole: the new content goes to a
// temporary file beside the record, which then takes the record's name, so a
// reader sees the old record or the new one and never a part.
#include <string>
#include <string_view>

namespace ordwell {

// false with the thread's last error set when the record could not be
// replaced; the old record is then untouched.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);

}  // namespace ordwell
