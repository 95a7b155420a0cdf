/*
 * Runs ORDWELL_CLI through popen behind the environment prefix, with stderr merged into stdout,
 * and collects all output. exitCode stays -1 if popen fails or the process does not exit normally.
 */
#include "cli_process.h"

#include <sys/wait.h>

#include <cstdio>

namespace ordwell {

CliRun RunCli(const std::string& arguments, const std::string& environment) {
  CliRun run;
  const std::string command =
      environment + " '" + ORDWELL_CLI + "' " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    run.output.append(chunk, got);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

}  // namespace ordwell
