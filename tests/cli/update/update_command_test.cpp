// ordwell-cli's update, run as a user runs it, on the modelled machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/simulation/simulated_faults.h"
#include "cli_process.h"

namespace ordwell {
namespace {

// Returns true when part occurs anywhere in text, so each check below pins a fragment of the
// output and not the whole of it.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The banner is checked as two separate pieces, so whatever stands between the two " - " fragments
// is not compared.
TEST(CliUpdate, AFastSimulatedRunCompletes) {
  const CliRun run = RunCli("--simulate --fast");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "Ordwell(0x0C00) - ")) << run.output;
  EXPECT_TRUE(Contains(run.output, " - 2.5.0.7\n")) << run.output;
  // One line per change of the bar's text, in the order of the phases.
  const std::string phases =
      "Updating...(1/4)\nUpdating...(2/4)\nUpdating...(3/4)\nUpdating: \n"
      "Updating: 0%\nUpdating: 1%\n";
  // The phases are matched as one block, so the four counted steps must come in this order with no
  // other line between them, and the percentages start at 0% and then 1%.
  EXPECT_TRUE(Contains(run.output, phases)) << run.output;
  // The last percentage printed is 99%, and it is followed at once by Finish and the completion
  // line.
  EXPECT_TRUE(Contains(run.output, "Updating: 99%\nFinish\n"
                                   "The update is complete !\n"))
      << run.output;
}

// Each case runs with "--simulate --fast " in front of its own options. It must give the case's
// exit code, and the output must end with the case's text, so nothing may be printed after the
// final message. The two no-boot-device cases differ only in the Windows 7 flag, which turns code
// SCD:1 into SCD:2.
TEST(CliUpdate, ConditionsOfTheMachine) {
  const struct {
    const char* name;
    const char* options;
    int exitCode;
    const char* ending;
  } cases[] = {
      {"short reports", "--simulate-report-length 8", 0,
       "Finish\nThe update is complete !\n"},
      {"65-byte reports take the short protocol", "--simulate-report-length 65",
       0, "Finish\nThe update is complete !\n"},
      {"polling before Windows 8", "--simulate-windows7", 0,
       "Finish\nThe update is complete !\n"},
      {"no keyboard: straight to opening, which fails",
       "--simulate-no-keyboard", 1,
       "Can not find the custom device !\n (Error code SCD:3)\n"
       "Error->(4/4)\n"},
      {"no boot device", "--simulate-no-boot-device", 1,
       "Error->(3/4)\nTimeout, the Custom driver device was not found !\n "
       "(Error code SCD:1)\n"},
      {"no boot device before Windows 8",
       "--simulate-no-boot-device --simulate-windows7", 1,
       "Error->(3/4)\nTimeout, the Custom driver device was not found !\n "
       "(Error code SCD:2)\n"},
  };
  for (const auto& c : cases) {
    // The trailing space of the prefix keeps the case's options a separate word on the command
    // line.
    const CliRun run = RunCli(std::string("--simulate --fast ") + c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
    // ends_with pins the tail exactly, so a stray line after the error or completion message fails
    // the case.
    EXPECT_TRUE(run.output.ends_with(c.ending)) << c.name << "\n" << run.output;
  }
}

// The box of a fault ends with its code; the hand-off's boxes have none.
std::string MessageEnding(std::string_view code) {
  // Two hand-off codes end with fixed texts of their own. Every other code ends with its code in
  // brackets, for example SCD:4 gives "(Error code SCD:4)" and a newline.
  if (code == "HandOff:2") return "Error opening keyboard device\n";
  if (code == "HandOff:3")
    return "Error send control message,Return Error: '31'\n";
  return "(Error code " + std::string(code) + ")\n";
}

// Each entry of SimulatedFaults() gets its own run. The run must exit with 1, show that fault's
// ending and a phase line starting "Error->(" at the start of a line, and never print the
// completion message.
TEST(CliUpdate, EachSimulatedFaultEndsWithItsOwnMessage) {
  for (const SimulatedFault& fault : SimulatedFaults()) {
    const std::string code(fault.code);
    const CliRun run =
        RunCli("--simulate --fast --simulate-fault '" + code + "'");
    EXPECT_EQ(run.exitCode, 1) << code << "\n" << run.output;
    EXPECT_TRUE(Contains(run.output, MessageEnding(code)))
        << code << "\n" << run.output;
    EXPECT_TRUE(Contains(run.output, "\nError->(")) << code;
    EXPECT_FALSE(Contains(run.output, "The update is complete !")) << code;
  }
}

// Usage errors all exit with 2, which keeps them apart from a failed update's 1. A report length
// of 0 and the non-number "x8" both get the same range complaint.
TEST(CliUpdate, UsageErrors) {
  const struct {
    const char* name;
    const char* arguments;
    const char* complaint;
  } cases[] = {
      {"unknown option", "--simulate --sideways", "unknown option '--sideways'"},
      {"simulation option alone", "--fast", "need --simulate"},
      {"unknown error code", "--simulate --simulate-fault SCD:99",
       "no simulated fault leads to error code 'SCD:99'"},
      {"fault without code", "--simulate --simulate-fault",
       "--simulate-fault needs an error code"},
      {"report length 0", "--simulate --simulate-report-length 0",
       "needs a length of 1 to 128"},
      {"report length not a number", "--simulate --simulate-report-length x8",
       "needs a length of 1 to 128"},
      {"log without file", "--simulate --log", "--log needs a file name"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.output;
    EXPECT_TRUE(Contains(run.output, c.complaint)) << c.name << "\n"
                                                   << run.output;
  }
}

// Help must name the fault option with its argument and list the fault codes, each quoted, as
// 'SCDAS:6' shows.
TEST(CliUpdate, HelpNamesTheUpdateOptionsAndTheFaultCodes) {
  const CliRun run = RunCli("--help");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Contains(run.output, "--simulate-fault CODE")) << run.output;
  EXPECT_TRUE(Contains(run.output, "'SCDAS:6'")) << run.output;
}

// --verbose together with --log sends the log both to the file and, as the later checks show, to
// the run's output.
TEST(CliUpdate, LogToAFileAndToStderr) {
  const std::string path = ::testing::TempDir() + "ordwell-cli-update.log";
  const CliRun run =
      RunCli("--simulate --fast --verbose --log '" + path + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Opened in binary so the CR LF pairs are read exactly as written.
  std::ifstream file(path, std::ios::binary);
  std::stringstream log;
  log << file.rdbuf();
  // The dialog's log as it was written, CR LF and all.
  EXPECT_TRUE(Contains(log.str(), "释放Hex文件成功\r\n读取Hex文件成功\r\n"))
      << log.str();
  EXPECT_TRUE(Contains(log.str(), "更新键盘程序完成 (")) << log.str();
  // On stderr, one log line a line.
  EXPECT_TRUE(Contains(run.output, "\n释放dll资源文件成功\n")) << run.output;
  EXPECT_TRUE(Contains(run.output, "总耗时:")) << run.output;
  // The file is removed even after a failed EXPECT, since EXPECT does not leave the test.
  std::remove(path.c_str());
}

// A log that cannot be written ends the run with 1, not with the usage error 2.
TEST(CliUpdate, ALogFileThatCannotBeWrittenIsAnError) {
  const CliRun run = RunCli("--simulate --fast --log /nonexistent/dir/x.log");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.output, "cannot write the log")) << run.output;
}

// Ctrl-C is Stop: the worker leaves the wait for the boot device at once.
TEST(CliUpdate, InterruptStopsTheRun) {
  // The CLI waits for a boot device that never comes, so it is still running when SIGINT arrives
  // two seconds later. The shell's wait then hands back its status, which echo prints as the
  // pipe's only line.
  const std::string command =
      std::string("'") + ORDWELL_CLI +
      "' --simulate --simulate-no-boot-device > /dev/null 2>&1 & pid=$!; "
      "sleep 2; kill -INT $pid; wait $pid; echo $?";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // Zeroed so the buffer is a terminated string even if fgets fills it only partly.
  char status[16] = {};
  ASSERT_NE(std::fgets(status, sizeof status, pipe), nullptr);
  // pclose waits for the shell, so the CLI has ended before the status is compared.
  pclose(pipe);
  // 130 is 128 plus SIGINT's number 2, which is what $? shows whether the process died of the
  // signal or exited with that code itself.
  EXPECT_STREQ(status, "130\n");
}

}  // namespace
}  // namespace ordwell
