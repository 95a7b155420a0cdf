/*
 * Prints the program name and built-in version to stdout; any operand instead fails with
 * kExitUsage.
 */
#include <cstdio>

#include "cli/cli_commands.h"

namespace ordwell::cli {

int RunVersion(Arguments arguments) {
  if (!arguments.empty()) {
    std::fputs("ordwell-cli: --version takes no operands\n", stderr);
    return kExitUsage;
  }
  std::puts("ordwell-cli " ORDWELL_VERSION);
  return kExitOk;
}

}  // namespace ordwell::cli
