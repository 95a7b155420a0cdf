#pragma once
// The Intel HEX reader that fills the FirmwareImage from the Hex file.
#include <functional>
#include <string>
#include <string_view>

#include "engine/firmware_image.h"
#include "platform/files.h"

namespace ordwell {

// Receives the reader's warning; the dialog shows it in a warning box.
using HexWarning = std::function<void(const std::string& text)>;

// Stores the data records of text in image, which the caller has filled with
// 0xFF. 1 when the end record was reached; 0 on every failure (more than
// 0x4000 data bytes in all or a byte outside the image, which warn hears
// of; a record type above 04; a record whose fields are not hexadecimal
// digits; no end record). A failed read may leave some records stored.
int ParseHexImage(std::string_view text, FirmwareImage& image,
                  const HexWarning& warn);

// The same over the file at path; 0 when it cannot be read.
int ReadHexImage(Files& files, const std::string& path, FirmwareImage& image,
                 const HexWarning& warn);

}  // namespace ordwell
