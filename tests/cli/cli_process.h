#pragma once
// Runs the built ordwell-cli through the shell, as a user would.
#include <string>

namespace ordwell {

struct CliRun {
  int exitCode = -1;   // -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

// arguments are shell words; environment, if any, is an `env` prefix such
// as "env LANG=C".
CliRun RunCli(const std::string& arguments,
              const std::string& environment = "");

}  // namespace ordwell
