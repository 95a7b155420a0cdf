/*
 * Parses the update command's options into UpdateOptions from left to right, stopping at the first
 * bad option with a message on stderr; it also prints the option help. Options that take a value
 * consume the next argument. Simulation-only options are remembered and rejected at the end unless
 * --simulate also appears, in any position. A repeated option is accepted, and its last value
 * wins.
 */
#include "cli/update_options.h"

#include <charconv>
#include <string>

#include "app/simulation/simulated_faults.h"

namespace ordwell::cli {

namespace {

constexpr char kSeeHelp[] = " (see ordwell-cli --help for the usage)";

constexpr const char* kOptionLines[] = {
    "--log FILE                       write the diagnostic log to FILE",
    "--verbose                        write the diagnostic log to stderr too",
    "--simulate                       update the simulated keyboard of a "
    "modelled machine",
    "--fast                           with --simulate: no real waiting",
    "--simulate-report-length N       the boot device's report length "
    "(default 64)",
    "--simulate-fault CODE            a fault that ends the run with CODE",
    "--simulate-windows7              wait for the boot device by polling",
    "--simulate-no-keyboard           no keyboard plugged in",
    "--simulate-no-boot-device        the keyboard never comes back in boot "
    "mode",
};

// Prints the problem and returns false, so a failure can be assigned to ok within one expression.
bool Fail(const std::string& problem) {
  std::fprintf(stderr, "ordwell-cli: %s\n", problem.c_str());
  return false;
}

// Accepts only a whole decimal number from 1 to 128. from_chars rejects signs, leading spaces and
// out-of-range values. A trailing character, as in "64k", leaves end short of the text and fails,
// and 0 or 129 fail the range check.
std::optional<uint16_t> ReportLength(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > 128)
    return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<UpdateOptions> ParseUpdateOptions(Arguments arguments) {
  UpdateOptions options;
  bool simulationAsked = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view word = arguments[i];
    // hasValue is taken before value() advances i, so value() is only called when another argument
    // exists. That argument is consumed even if it looks like an option: "--log --verbose" writes
    // the log to a file named --verbose.
    const bool hasValue = i + 1 < arguments.size();
    const auto value = [&] { return arguments[++i]; };
    SimulationOptions& sim = options.simulation;
    bool ok = true;
    if (word == "--simulate") {
      options.simulate = true;
    } else if (word == "--verbose") {
      options.verbose = true;
    } else if (word == "--log") {
      ok = hasValue ? (options.logPath = value(), true)
                    : Fail("--log needs a file name");
    } else if (word == "--fast") {
      // The chained assignment sets both the simulation flag and simulationAsked to true.
      sim.fast = simulationAsked = true;
    } else if (word == "--simulate-windows7") {
      sim.windows7 = simulationAsked = true;
    } else if (word == "--simulate-no-keyboard") {
      sim.noKeyboard = simulationAsked = true;
    } else if (word == "--simulate-no-boot-device") {
      sim.noBootDevice = simulationAsked = true;
    } else if (word == "--simulate-report-length") {
      simulationAsked = true;
      // A missing value and an unacceptable one get the same message.
      const auto length = hasValue ? ReportLength(value()) : std::nullopt;
      ok = length ? (sim.reportLength = *length, true)
                  : Fail("--simulate-report-length needs a length of 1 to 128");
    } else if (word == "--simulate-fault") {
      simulationAsked = true;
      if (!hasValue) {
        ok = Fail("--simulate-fault needs an error code");
      } else if (const std::string_view code = value();
                 FindSimulatedFault(code)) {
        sim.fault = code;
      } else {
        ok = Fail("no simulated fault leads to error code '" +
                  std::string(code) + "'" + kSeeHelp);
      }
    } else {
      ok = Fail("unknown option '" + std::string(word) + "'" + kSeeHelp);
    }
    if (!ok) return std::nullopt;
  }
  // Checked after the loop, so --simulate may come before or after the simulation options.
  if (simulationAsked && !options.simulate) {
    Fail("the simulation options need --simulate");
    return std::nullopt;
  }
  return options;
}

void PrintUpdateOptions(std::FILE* out) {
  std::fputs("update options:\n", out);
  for (const char* line : kOptionLines) std::fprintf(out, "  %s\n", line);
  std::fputs("\nerror codes of --simulate-fault:\n ", out);
  // Each fault code is printed in quotes on one line, using an explicit length, so the code needs
  // no terminator.
  for (const SimulatedFault& fault : SimulatedFaults())
    std::fprintf(out, " '%.*s'", static_cast<int>(fault.code.size()),
                 fault.code.data());
  std::fputs("\n", out);
}

}  // namespace ordwell::cli
