#pragma once
// The payload carried as resources, and the file steps of writing it out.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/resources.h"

namespace ordwell {

// Writes resource (typeName, id) byte for byte into the file at path,
// replacing it. false when the file cannot be created, the resource is
// missing (the file stays, empty) or not all bytes were written.
bool ExtractResourceToFile(Resources& resources, Files& files, uint16_t id,
                           const std::string& path, std::string_view typeName);

// Clears the read-only and then the hidden attribute of an existing file.
bool MakeFileWritable(Files& files, const std::string& path);

// The text of path before its last separator; empty when it has none.
std::string DirectoryOfPath(const std::string& path);

}  // namespace ordwell
