#pragma once
// The commands of ordwell-cli. Each gets the arguments that follow its
// option and returns the process's exit code.
#include <span>
#include <string_view>

namespace ordwell::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

using Arguments = std::span<const std::string_view>;

struct Command {
  std::string_view option;    // "--read-hex"
  std::string_view operands;  // "FILE --output IMAGE", shown in the usage
  std::string_view summary;   // one line for the usage
  int (*run)(Arguments arguments);
};

// The usage text over the commands, for --help and usage errors.
void PrintUsage(std::span<const Command> commands, bool toError);

// The update; the arguments are its options (see update_options.h).
int RunUpdateCommand(Arguments arguments);
int RunVersion(Arguments arguments);
int RunReadHex(Arguments arguments);
int RunShowPayload(Arguments arguments);
int RunDetect(Arguments arguments);

}  // namespace ordwell::cli
