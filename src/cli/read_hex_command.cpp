// ordwell-cli --read-hex FILE --output IMAGE: reads a HEX file the way the
// update's first phase does and writes the 16 KiB image, so an operator can
// look at what would be flashed.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli/cli_commands.h"
#include "engine/hex_image.h"

namespace ordwell::cli {

namespace {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// The returned handle is empty when fopen fails, and errno is left set for the caller's message.
File Open(const std::string& path, const char* mode) {
  return File(std::fopen(path.c_str(), mode), &std::fclose);
}

// Appends the whole file to text in 8 KiB chunks. A read error returns false even when some data
// was already appended.
bool ReadText(const std::string& path, std::string& text) {
  File file = Open(path, "rb");
  if (!file) return false;
  char chunk[8192];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    text.append(chunk, got);
  return std::ferror(file.get()) == 0;
}

bool WriteImage(const std::string& path, const FirmwareImage& image) {
  File file = Open(path, "wb");
  if (!file) return false;
  const bool written =
      std::fwrite(image.bytes.data(), 1, image.size, file.get()) == image.size;
  // release() hands the FILE to an explicit fclose, so a failure on closing, such as a failed
  // final flush, is reported. It also keeps the deleter from closing the stream a second time.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

int RunReadHex(Arguments arguments) {
  // Exactly three operands are accepted, in the order FILE --output IMAGE, so --output cannot come
  // first.
  if (arguments.size() != 3 || arguments[1] != "--output") {
    std::fputs("ordwell-cli: usage: --read-hex FILE --output IMAGE\n", stderr);
    return kExitUsage;
  }
  const std::string input(arguments[0]);
  const std::string output(arguments[2]);

  std::string text;
  if (!ReadText(input, text)) {
    std::fprintf(stderr, "ordwell-cli: cannot read %s: %s\n", input.c_str(),
                 std::strerror(errno));
    return kExitFailed;
  }
  // Filling with 0xFF first means any address that no HEX record covers comes out as FF in the
  // written image.
  auto image = std::make_unique<FirmwareImage>();
  image->Fill(0xFF);
  const HexWarning warn = [](const std::string& warning) {
    std::fprintf(stderr, "ordwell-cli: warning: %s\n", warning.c_str());
  };
  // Warnings go to stderr through warn without failing the read. Only a result of 1 counts as a
  // readable image.
  if (ParseHexImage(text, *image, warn) != 1) {
    std::fprintf(stderr,
                 "ordwell-cli: %s is not a keyboard program the update can "
                 "read (it needs an end record, record types 00 to 04 only, "
                 "well-formed records and at most 0x4000 data bytes, all "
                 "inside 0x0000-0x3FFF)\n",
                 input.c_str());
    return kExitFailed;
  }
  if (!WriteImage(output, *image)) {
    std::fprintf(stderr, "ordwell-cli: cannot write %s: %s\n", output.c_str(),
                 std::strerror(errno));
    return kExitFailed;
  }
  std::printf("%s: read into a %u-byte image, written to %s\n", input.c_str(),
              image->size, output.c_str());
  return kExitOk;
}

}  // namespace ordwell::cli
