/*
 * Dispatches the ordwell-cli command line. When the first argument equals one of the table's
 * options, that command runs with the remaining arguments. Anything else, including no arguments
 * at all, goes to the update command as its options.
 */
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"

namespace {

using namespace ordwell::cli;

// Declared ahead because the table refers to it and it prints the table.
int RunHelp(Arguments arguments);

constexpr Command kCommands[] = {
    {"--show-payload", "",
     "show the embedded device profile and a summary of the firmware image",
     RunShowPayload},
    {"--detect", "",
     "tell whether the profile's keyboard is plugged in (exit 0) or not (1)",
     RunDetect},
    {"--read-hex", "FILE --output IMAGE",
     "read an Intel HEX file as the update does and write its 16 KiB image",
     RunReadHex},
    {"--version", "", "print the version", RunVersion},
    {"--help", "", "print this help", RunHelp},
};

int RunHelp(Arguments arguments) {
  PrintUsage(kCommands, /*toError=*/false);
  // --help given with extra operands still prints the usage, but it exits with the usage code.
  return arguments.empty() ? kExitOk : kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  if (!words.empty()) {
    for (const Command& command : kCommands) {
      if (words.front() == command.option)
        return command.run(Arguments(words).subspan(1));
    }
  }
  // Anything else is the update and its options.
  return RunUpdateCommand(Arguments(words));
}
