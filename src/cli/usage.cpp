/*
 * Prints the usage text to stderr or stdout as asked: the two ways to invoke the program, one
 * aligned line per command, then the update options.
 */
#include <cstdio>
#include <string>

#include "cli/cli_commands.h"
#include "cli/update_options.h"

namespace ordwell::cli {

void PrintUsage(std::span<const Command> commands, bool toError) {
  std::FILE* out = toError ? stderr : stdout;
  std::fputs(
      "usage: ordwell-cli [UPDATE OPTIONS]   run the update\n"
      "       ordwell-cli COMMAND\n\ncommands:\n",
      out);
  for (const Command& command : commands) {
    std::string synopsis(command.option);
    if (!command.operands.empty())
      synopsis += " " + std::string(command.operands);
    // %-32s pads each synopsis to 32 columns so the summaries line up; the summary is printed by
    // size with %.*s, so it needs no terminating zero.
    std::fprintf(out, "  %-32s %.*s\n", synopsis.c_str(),
                 static_cast<int>(command.summary.size()),
                 command.summary.data());
  }
  std::fputs("\n", out);
  PrintUpdateOptions(out);
}

}  // namespace ordwell::cli
