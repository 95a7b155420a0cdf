// ordwell-cli --read-hex FILE --output IMAGE, run as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cli_process.h"
#include "engine/hex_image.h"

namespace ordwell {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; an unreadable file gives an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReadHexCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name give each test, and each concurrent test binary, a directory of
    // its own. TearDown removes it with all its contents.
    dir_ = fs::temp_directory_path() /
           ("ordwell-cli-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& content) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the CLI reads it.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return dir_ / name;
  }
  // Single quotes make the shell pass the path as one word.
  std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

  fs::path dir_;
};

TEST_F(ReadHexCommand, WritesTheImageOfTheFile) {
  const fs::path hex = fs::path(ORDWELL_RES_DIR) / "hex/firmware_us.hex";
  const fs::path image = dir_ / "image.bin";
  const CliRun run =
      RunCli("--read-hex " + Quoted(hex) + " --output " + Quoted(image));
  EXPECT_EQ(run.exitCode, 0) << run.output;

  auto expected = std::make_unique<FirmwareImage>();
  // The expected image comes from parsing the same file in process, and 1 is the success result.
  ASSERT_EQ(ParseHexImage(Slurp(hex), *expected, {}), 1);
  const std::string written = Slurp(image);
  // The output is the full image of kSize bytes, not just the covered part.
  ASSERT_EQ(written.size(), FirmwareImage::kSize);
  EXPECT_TRUE(std::equal(
      written.begin(), written.end(), expected->bytes.begin(),
      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
}

TEST_F(ReadHexCommand, UncoveredBytesAreFF) {
  // One data record puts 0x12 and 0x34 at 0x0010, with checksum 0x100 - (0x02 + 0x10 + 0x12 +
  // 0x34) = 0xA8, followed by the end record. Every other byte stays 0xFF.
  const fs::path hex = Write("small.hex", ":020010001234A8\r\n:00000001FF");
  const CliRun run =
      RunCli("--read-hex " + Quoted(hex) + " --output " + Quoted(dir_ / "out"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string want(FirmwareImage::kSize, '\xFF');
  want[0x10] = '\x12';
  want[0x11] = '\x34';
  EXPECT_EQ(Slurp(dir_ / "out"), want);
}

struct FailingFile {
  const char* name;
  std::string content;
  const char* message;  // part of what the user is told
};

void PrintTo(const FailingFile& c, std::ostream* os) { *os << c.name; }

class ReadHexFailure : public ReadHexCommand,
                       public ::testing::WithParamInterface<FailingFile> {};

// A failed read must leave no output file behind, not even a partial one.
TEST_P(ReadHexFailure, ExitsWithOneAndWritesNothing) {
  const fs::path hex = Write("in.hex", GetParam().content);
  const CliRun run =
      RunCli("--read-hex " + Quoted(hex) + " --output " + Quoted(dir_ / "out"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find(GetParam().message), std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// The first case is a data record with no end record, and the second a start linear address record
// of type 05. The third is an extended linear address record of 0x0001, which moves the next byte
// to 0x10000, beyond the image, and is reported with the warning text shown.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadHexFailure,
    ::testing::Values(
        FailingFile{"NoEndRecord", ":0100000011EE\r\n",
                    "is not a keyboard program"},
        FailingFile{"StartLinearAddress", ":04000005000000CD2A\r\n:00000001FF",
                    "is not a keyboard program"},
        FailingFile{"OutsideTheImage",
                    ":020000040001F9\r\n:0100000011EE\r\n:00000001FF",
                    "warning: 文件超出0x4000 !"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadHexCommand, MissingFileExitsWithOne) {
  const CliRun run = RunCli("--read-hex " + Quoted(dir_ / "absent.hex") +
                            " --output " + Quoted(dir_ / "out"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("cannot read"), std::string::npos) << run.output;
}

// The output's folder does not exist, so the file cannot be created.
TEST_F(ReadHexCommand, UnwritableOutputExitsWithOne) {
  const fs::path hex = Write("small.hex", ":00000001FF");
  const CliRun run = RunCli("--read-hex " + Quoted(hex) + " --output " +
                            Quoted(dir_ / "no-such-folder" / "out"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
}

struct UsageCase {
  const char* name;
  const char* arguments;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageError : public ::testing::TestWithParam<UsageCase> {};

// Every bad command line exits with 2 and prints text containing usage.
TEST_P(UsageError, ExitsWithTwo) {
  const CliRun run = RunCli(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("usage"), std::string::npos) << run.output;
}

// An unknown option, a missing --output, a misspelt --out, and an extra operand after the output.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageError,
    ::testing::Values(
        UsageCase{"UnknownOption", "--flash"},
        UsageCase{"ReadHexWithoutOutput", "--read-hex a.hex"},
        UsageCase{"ReadHexOutputMisspelt", "--read-hex a.hex --out b"},
        UsageCase{"ReadHexExtraOperand", "--read-hex a.hex --output b c"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
