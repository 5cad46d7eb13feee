#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace pilewise_cli {

// What the chosen subcommand runs after parsing; returns the process exit code.
using CommandAction = std::function<int()>;

// Each subcommand lives in its own <name>_command.cpp and declares itself on the app; when
// the user picks it, it stores its action in `chosen`.
void AddRunCommand(CLI::App& app, CommandAction& chosen);
void AddDemoCommand(CLI::App& app, CommandAction& chosen);
void AddLevelgenCommand(CLI::App& app, CommandAction& chosen);
void AddReplayCommand(CLI::App& app, CommandAction& chosen);
void AddPackCommand(CLI::App& app, CommandAction& chosen);
void AddServeCommand(CLI::App& app, CommandAction& chosen);
void AddRenderCommand(CLI::App& app, CommandAction& chosen);
void AddBindingsCommand(CLI::App& app, CommandAction& chosen);

}  // namespace pilewise_cli
