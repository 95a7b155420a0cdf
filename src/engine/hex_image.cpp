#include "engine/hex_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/hex_digit.h"

namespace ordwell {

namespace {

constexpr char kOversizeWarning[] = "文件超出0x4000 !";

constexpr uint32_t kDataRecord = 0x00;
constexpr uint32_t kEndRecord = 0x01;
constexpr uint32_t kSegmentAddressRecord = 0x02;
constexpr uint32_t kStartSegmentRecord = 0x03;
constexpr uint32_t kLinearAddressRecord = 0x04;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

// Reads the text front to back; nothing reads past its end.
class HexText {
 public:
  explicit HexText(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Take() { return text_[pos_++]; }

  // The value of the next `digits` hexadecimal digits; nullopt (nothing
  // taken) when fewer follow.
  std::optional<uint32_t> Number(size_t digits) {
    if (text_.size() - pos_ < digits) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
      const int digit = HexDigitValue(text_[pos_ + i]);
      if (digit < 0) return std::nullopt;
      value = value << 4 | static_cast<uint32_t>(digit);
    }
    pos_ += digits;
    return value;
  }

  void SkipSpace() {
    while (!AtEnd() && IsSpace(text_[pos_])) ++pos_;
  }
  void SkipWord() {
    while (!AtEnd() && !IsSpace(text_[pos_])) ++pos_;
  }
  void SkipLine() {
    while (!AtEnd() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// A data record's bytes after its type field. The running total counts every
// data byte read, overlaps included. A byte that would land outside the
// image fails the read like an over-size file: the image cannot hold it and
// a keyboard program without it would be incomplete.
bool StoreData(HexText& in, uint32_t count, uint64_t offset, uint32_t& total,
               FirmwareImage& image, const HexWarning& warn) {
  total += count;
  if (total > FirmwareImage::kSize || offset + count > FirmwareImage::kSize) {
    if (warn) warn(kOversizeWarning);
    return false;
  }
  std::array<uint8_t, 255> data;
  for (uint32_t i = 0; i < count; ++i) {
    const std::optional<uint32_t> byte = in.Number(2);
    if (!byte) return false;
    data[i] = static_cast<uint8_t>(*byte);
  }
  std::copy_n(data.begin(), count, image.bytes.begin() + offset);
  return true;
}

}  // namespace

int ParseHexImage(std::string_view text, FirmwareImage& image,
                  const HexWarning& warn) {
  HexText in(text);
  uint64_t base = 0;
  uint32_t total = 0;
  in.SkipSpace();
  while (!in.AtEnd()) {
    // A line without the start code holds no record.
    if (in.Take() != ':') {
      in.SkipLine();
      in.SkipSpace();
      continue;
    }
    const std::optional<uint32_t> count = in.Number(2);
    const std::optional<uint32_t> address = count ? in.Number(4) : std::nullopt;
    const std::optional<uint32_t> type = address ? in.Number(2) : std::nullopt;
    if (!type) return 0;
    switch (*type) {
      case kDataRecord:
        if (*count > 0 &&
            !StoreData(in, *count, base + *address, total, image, warn))
          return 0;
        break;
      case kEndRecord:
        return 1;
      case kSegmentAddressRecord:
      case kLinearAddressRecord: {
        const std::optional<uint32_t> value = in.Number(4);
        if (!value) return 0;
        base = *type == kSegmentAddressRecord ? uint64_t{*value} << 4
                                              : uint64_t{*value} << 16;
        break;
      }
      case kStartSegmentRecord:
        break;
      default:
        return 0;
    }
    // The checksum is not verified; it and anything else up to the next
    // white space is skipped.
    in.SkipWord();
    in.SkipSpace();
  }
  return 0;
}

int ReadHexImage(Files& files, const std::string& path, FirmwareImage& image,
                 const HexWarning& warn) {
  std::string text;
  if (!files.ReadAll(path, text)) return 0;
  return ParseHexImage(text, image, warn);
}

}  // namespace ordwell
