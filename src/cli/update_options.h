#pragma once
// The options of the update, ordwell-cli's main command.
#include <cstdio>
#include <optional>
#include <string>

#include "app/simulation/simulated_machine.h"
#include "cli/cli_commands.h"

namespace ordwell::cli {

struct UpdateOptions {
  bool simulate = false;
  SimulationOptions simulation;
  std::string logPath;  // empty: no log file
  bool verbose = false;
};

// nullopt after telling stderr what is wrong with the arguments.
std::optional<UpdateOptions> ParseUpdateOptions(Arguments arguments);
void PrintUpdateOptions(std::FILE* out);

}  // namespace ordwell::cli
