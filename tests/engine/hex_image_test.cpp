/*
 * Tests for the Intel HEX reader. ParseHexImage takes the text, a FirmwareImage and a warning
 * callback, and returns 1 on success or 0 on failure. Record builds lines with correct checksums,
 * and Data, Segment, Linear and kEnd wrap it for each record type. Each HexCase pairs a text with
 * its expected result, its number of oversize warnings and the bytes that must land in the image;
 * every other byte must read 0xFF. ReadHexImage is tested through OneFile, a Files seam that knows
 * a single path.
 */
#include "engine/hex_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ordwell {
namespace {

using namespace std::string_literals;

// The exact text that every oversize warning must equal.
constexpr char kOversize[] = "文件超出0x4000 !";

// One record with a correct checksum, upper-case digits.
std::string Record(uint32_t type, uint32_t address, std::vector<uint8_t> data) {
  // Header bytes in file order: count, address high, address low, type. Only the low 16 bits of
  // the address are kept.
  std::vector<uint8_t> body = {
      static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
      static_cast<uint8_t>(address), static_cast<uint8_t>(type)};
  body.insert(body.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
  // Two's complement of the running sum, so the record's bytes total 0 modulo 256. Data(0x10,
  // {0xAB, 0xCD}) sums to 0x18A, low byte 0x8A, giving checksum 0x76.
  body.push_back(static_cast<uint8_t>(-sum));
  std::string text = ":";
  char digits[3];
  for (uint8_t b : body) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  // Every built record ends in CR LF; kEnd has no line end, so texts can end right after it.
  return text + "\r\n";
}

std::string Data(uint32_t address, std::vector<uint8_t> data) {
  return Record(0x00, address, std::move(data));
}
// Type 02 record with address 0 and the value big-endian in two data bytes; Linear below does the
// same with type 04.
std::string Segment(uint16_t value) {
  return Record(
      0x02, 0, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}
std::string Linear(uint16_t value) {
  return Record(
      0x04, 0, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}
const std::string kEnd = ":00000001FF";

// count bytes counting up from first, wrapping modulo 256.
std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

// `records` records of `size` bytes each, all at the same address when
// `overlap`, else one after the other from 0.
std::string Records(int records, uint8_t size, bool overlap) {
  // Record i holds Bytes(size, i). With overlap every record goes to address 0, so the last one
  // written remains.
  std::string text;
  for (int i = 0; i < records; ++i)
    text += Data(overlap ? 0 : static_cast<uint32_t>(i) * size,
                 Bytes(size, static_cast<uint8_t>(i)));
  return text;
}

// result is the value ParseHexImage must return, and warnings the number of oversize warnings it
// must emit.
struct HexCase {
  const char* name;
  std::string text;
  int result;
  int warnings;
  // Bytes expected in the image, by offset; every other byte stays 0xFF.
  std::map<uint32_t, std::vector<uint8_t>> stored;
};

void PrintTo(const HexCase& c, std::ostream* os) { *os << c.name; }

// The image that Records(records, size, false) should leave: record i's bytes at i*size.
std::map<uint32_t, std::vector<uint8_t>> Sequential(int records, uint8_t size) {
  std::map<uint32_t, std::vector<uint8_t>> stored;
  for (int i = 0; i < records; ++i)
    stored[static_cast<uint32_t>(i) * size] =
        Bytes(size, static_cast<uint8_t>(i));
  return stored;
}

// The size limit counts data bytes across records, not distinct addresses. 128 records of 128
// bytes make 16384 and load, while one more byte makes 16385, which warns once and returns 0 with
// earlier records kept. Overlapping records at 0 count the same way, and the last one, Bytes(128,
// 127), wins. An empty data record adds nothing.
std::vector<HexCase> Cases() {
  // Two bytes at 0x10, shared by many cases below.
  const std::string ab = Data(0x0010, {0xAB, 0xCD});
  // More rules the cases pin down. Checksums are not verified and hex digits may be lower case.
  // Parsing stops at the end record, whose other fields are ignored. Type 03 is skipped, while
  // type 05 and higher fail. Lines not starting with ':' are skipped. A segment value moves
  // addresses by value*16, so 0x0100 puts 0x10 at 0x1010. Linear 1, segment 0x0400 (0x4000), or
  // data past 0x3FFF warn and fail. Malformed or short fields fail without a warning.
  return {
      {"RecordsThenEnd",
       Data(0, {1, 2}) + Data(0x3FFE, {3, 4}) + kEnd,
       1,
       0,
       {{0, {1, 2}}, {0x3FFE, {3, 4}}}},
      {"ExactlyFullImageLoads", Records(128, 128, false) + kEnd, 1, 0,
       Sequential(128, 128)},
      {"OneByteMoreFails", Records(128, 128, false) + Data(0x100, {0}) + kEnd,
       0, 1, Sequential(128, 128)},
      {"OverlapsCountTwiceUpToTheLimit",
       Records(128, 128, true) + kEnd,
       1,
       0,
       {{0, Bytes(128, 127)}}},
      {"OverlapsCountTwiceBeyondTheLimit",
       Records(128, 128, true) + Data(0, {0x55}) + kEnd,
       0,
       1,
       {{0, Bytes(128, 127)}}},
      {"EmptyDataRecordCountsNothing",
       Records(128, 128, false) + Data(0x200, {}) + kEnd, 1, 0,
       Sequential(128, 128)},
      {"WrongChecksumAccepted",
       ":02001000ABCD00\r\n" + kEnd,
       1,
       0,
       {{0x10, {0xAB, 0xCD}}}},
      {"LowerCaseDigits",
       ":02001000abcd76\r\n:00000001ff",
       1,
       0,
       {{0x10, {0xAB, 0xCD}}}},
      {"NoEndRecordFailsAfterStoring", ab, 0, 0, {{0x10, {0xAB, 0xCD}}}},
      {"EmptyText", "", 0, 0, {}},
      {"OnlyWhiteSpace", " \r\n\r\n\t ", 0, 0, {}},
      {"NothingAfterEndIsRead", kEnd + "\r\n" + ab + ":05", 1, 0, {}},
      {"EndRecordFieldsNotLookedAt",
       ab + ":FF123401",
       1,
       0,
       {{0x10, {0xAB, 0xCD}}}},
      {"StartLinearAddressFails",
       ab + Record(0x05, 0, {0, 0, 0x0C, 0}) + Data(0x20, {1}) + kEnd,
       0,
       0,
       {{0x10, {0xAB, 0xCD}}}},
      {"HigherRecordTypeFails", Record(0x06, 0, {}) + ab + kEnd, 0, 0, {}},
      {"StartSegmentAddressIgnored",
       Record(0x03, 0, {0, 0, 0x38, 0}) + ab + kEnd,
       1,
       0,
       {{0x10, {0xAB, 0xCD}}}},
      {"LinesWithoutStartCodeContributeNothing",
       "; built by hand\r\n" + ab + "10000000FFFF\r\n\0\r\n+ more text\r\n"s +
           kEnd,
       1,
       0,
       {{0x10, {0xAB, 0xCD}}}},
      {"AnySeparatingWhiteSpace",
       "\r\n  " + Data(0, {1}).substr(0, 13) + "\n\n" +
           Data(1, {2}).substr(0, 13) + " \t\r\n\r\n" + kEnd + "\0"s,
       1,
       0,
       {{0, {1, 2}}}},
      {"SegmentAddressMovesByItsValueTimes16",
       Segment(0x0100) + ab + Segment(0) + Data(0x20, {0x11}) + kEnd,
       1,
       0,
       {{0x1010, {0xAB, 0xCD}}, {0x20, {0x11}}}},
      {"LinearAddressZero",
       Linear(0) + ab + kEnd,
       1,
       0,
       {{0x10, {0xAB, 0xCD}}}},
      {"LinearAddressPastTheImageFails", Linear(1) + ab + kEnd, 0, 1, {}},
      {"SegmentAddressPastTheImageFails",
       Segment(0x0400) + ab + kEnd,
       0,
       1,
       {}},
      {"RecordRunningPastTheLastByteFails",
       Data(0x3FF0, Bytes(0x20, 0)) + kEnd,
       0,
       1,
       {}},
      {"LastByteOfTheImage",
       Data(0x3FFF, {0x42}) + kEnd,
       1,
       0,
       {{0x3FFF, {0x42}}}},
      {"FewerDataDigitsThanCountFails", ":04000000AABB\r\n" + kEnd, 0, 0, {}},
      {"RecordCutAtTheEndFails", ":0400000", 0, 0, {}},
      {"NonHexCountFails", ":0G00000000\r\n" + kEnd, 0, 0, {}},
      {"NonHexAddressFails", ":0100X00011\r\n" + kEnd, 0, 0, {}},
      {"NonHexDataFails", ":020000001Z2233\r\n" + kEnd, 0, 0, {}},
      {"BlanksInsideRecordFail", ": 01 0000 00 11 EE\r\n" + kEnd, 0, 0, {}},
      {"ShortSegmentValueFails", ":02000002\r\n" + kEnd, 0, 0, {}},
  };
}

class HexImageCase : public ::testing::TestWithParam<HexCase> {};

// The image starts as all 0xFF except where a case stores bytes, and its size must equal kSize
// whatever the result.
TEST_P(HexImageCase, StoresWhatItShouldAndReturnsTheResult) {
  const HexCase& c = GetParam();
  auto image = std::make_unique<FirmwareImage>();
  std::vector<std::string> warnings;
  const int result = ParseHexImage(
      c.text, *image, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(result, c.result);
  // ASSERT stops the test before the warning texts are compared when the count is wrong.
  ASSERT_EQ(warnings.size(), static_cast<size_t>(c.warnings));
  for (const std::string& w : warnings) EXPECT_EQ(w, kOversize);

  std::array<uint8_t, FirmwareImage::kSize> expected;
  expected.fill(0xFF);
  for (const auto& [offset, bytes] : c.stored)
    std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
  EXPECT_EQ(image->size, FirmwareImage::kSize);
  for (uint32_t i = 0; i < FirmwareImage::kSize; ++i)
    ASSERT_EQ(image->bytes[i], expected[i]) << "at offset " << i;
}

INSTANTIATE_TEST_SUITE_P(Records, HexImageCase, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// An empty callback is passed: the out-of-range linear address must still make the call return 0.
TEST(HexImage, WarningWithoutAListenerStillFails) {
  auto image = std::make_unique<FirmwareImage>();
  EXPECT_EQ(ParseHexImage(Linear(1) + Data(0, {1}) + kEnd, *image, {}), 0);
}

// Files that hold one file, for the reader's path through the seam.
class OneFile final : public Files {
 public:
  // Only ReadAll and Exists know the single path. Every other operation reports failure, so a
  // reader that touches them fails visibly.
  OneFile(std::string path, std::string content)
      : path_(std::move(path)), content_(std::move(content)) {}
  bool ReadAll(const std::string& path, std::string& content) override {
    if (path != path_) return false;
    content = content_;
    return true;
  }
  bool ModulePath(std::string&) override { return false; }
  size_t TempPath(std::string&) override { return 0; }
  bool WindowsDirectory(std::string&) override { return false; }
  bool IsDirectory(const std::string&) override { return false; }
  bool CreateDirectory(const std::string&) override { return false; }
  bool Exists(const std::string& path) override { return path == path_; }
  std::unique_ptr<WritableFile> CreateAlways(const std::string&) override {
    return nullptr;
  }
  bool GetStatus(const std::string&, FileStatus&) override { return false; }
  bool SetStatus(const std::string&, const FileStatus&) override {
    return false;
  }
  uint32_t LastError() const override { return 2; }

 private:
  std::string path_;
  std::string content_;
};

// Two bytes at 0x0C00 show that the file's content went through the parser into the image.
TEST(ReadHexImage, ReadsTheFileAtThePath) {
  OneFile files("C:\\Temp\\VESKTemp", Data(0x0C00, {0x12, 0x34}) + kEnd);
  auto image = std::make_unique<FirmwareImage>();
  EXPECT_EQ(ReadHexImage(files, "C:\\Temp\\VESKTemp", *image, {}), 1);
  EXPECT_EQ(image->bytes[0x0C00], 0x12);
  EXPECT_EQ(image->bytes[0x0C01], 0x34);
}

// ReadAll of any other path returns false, and the reader must return 0.
TEST(ReadHexImage, FileThatCannotBeOpenedFails) {
  OneFile files("C:\\Temp\\VESKTemp", kEnd);
  auto image = std::make_unique<FirmwareImage>();
  EXPECT_EQ(ReadHexImage(files, "C:\\Temp\\Other", *image, {}), 0);
}

}  // namespace
}  // namespace ordwell
