// SPDX-License-Identifier: GPL-3.0-or-later
// The one file that builds the parser: CLI11 is slow to compile, so no header includes it.
#include "command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "command_line/usage_texts.h"
#include "console/quoted_text.h"
#include "console/whole_number.h"

#ifndef LEXOMAR_VERSION
#define LEXOMAR_VERSION "0"
#endif

namespace lexomar {

namespace {

constexpr std::string_view kDrillName = "lexomar";
constexpr std::string_view kServeName = "lexomar serve";
constexpr std::string_view kReportName = "lexomar report";

// A message is one line that fits an 80-column terminal: the pointer to the help only where it
// still fits.
constexpr std::size_t kMessageColumns = 80;

// Report paths are positional: so many are allowed that CLI11 never counts them complete, since
// it hands the words after "--" back to the main command once a subcommand's positional has all
// it asked for.
constexpr int kMostPaths = 1 << 20;

// Thrown from an option's callback: the parse stops there, and the program ends with this.
struct Stop {
  CommandLineEnd end;
};

CommandLineEnd Refused(std::string_view command, const std::string& what) {
  std::string line = std::string(command) + ": " + what;
  const std::string pointer = " (see " + std::string(command) + " --help)";
  if (line.size() + pointer.size() <= kMessageColumns) line += pointer;
  return {kExitBadCommandLine, {}, line + "\n"};
}

// Refuses at once where the value's check found a fault.
void RefuseIfFault(std::string_view command, const std::string& fault) {
  if (!fault.empty()) throw Stop{Refused(command, fault)};
}

// Every option acts where it stands in the command line, so that --help ends the parse where it
// is met, a repeated option is taken each time, and a fault is the first one typed.
void AddValue(CLI::App& command, std::string_view name,
              std::function<void(const std::string&)> take) {
  command.add_option_function<std::string>(std::string(name), std::move(take))->trigger_on_parse();
}

void AddFlag(CLI::App& command, std::string_view name, std::function<void()> take) {
  command.add_flag_callback(std::string(name), std::move(take))
      ->trigger_on_parse()
      ->disable_flag_override();
}

void AddHelp(CLI::App& command, std::function<std::string()> usage) {
  command.set_help_flag();
  AddFlag(command, "--help,-h", [usage = std::move(usage)] {
    throw Stop{CommandLineEnd{0, usage(), {}}};
  });
}

// The drill's own front-end choice: one of --window, --terminal and --script, as often as liked.
void Choose(LaunchChoice& launch, FrontendChoice choice) {
  if (launch.frontend != FrontendChoice::kAutomatic && launch.frontend != choice) {
    throw Stop{Refused(kDrillName, "choose one of --window, --terminal and --script")};
  }
  launch.frontend = choice;
}

void AddDrillOptions(CLI::App& app, LaunchChoice& launch, const ProgramOptions& programOptions) {
  AddHelp(app, [&programOptions] { return DrillUsage(programOptions); });
  AddFlag(app, "--version", [] {
    throw Stop{CommandLineEnd{0, "lexomar " + std::string(LEXOMAR_VERSION) + "\n", {}}};
  });
  AddFlag(app, "--window", [&launch] { Choose(launch, FrontendChoice::kWindow); });
  AddFlag(app, "--terminal", [&launch] { Choose(launch, FrontendChoice::kTerminal); });
  AddValue(app, "--script", [&launch](const std::string& path) {
    Choose(launch, FrontendChoice::kScript);
    launch.scriptPath = path;
  });
  // Given by `lexomar serve` to each run it starts; not for people, so not in the help.
  AddValue(app, "--browser-channel", [&launch](const std::string& descriptor) {
    const auto channel = ParseWholeNumber(descriptor, 0, std::numeric_limits<int>::max());
    if (!channel) throw Stop{Refused(kDrillName, "--browser-channel wants a descriptor number")};
    launch.frontend = FrontendChoice::kBrowser;
    launch.browserChannel = *channel;
  });
  // Where such a run keeps a scores file it cannot save at its end.
  AddValue(app, "--fallback-folder",
           [&launch](const std::string& folder) { launch.fallbackFolder = folder; });
  for (const ProgramOption& option : programOptions.options) {
    if (option.valueName.empty()) {
      AddFlag(app, option.name, [&option] { option.take({}); });
    } else {
      AddValue(app, option.name, [&option](const std::string& value) { option.take(value); });
    }
  }
}

void AddServeOptions(CLI::App& serve, ServeOptions& options, const ProgramOptions& programOptions) {
  AddHelp(serve, [&programOptions] { return ServeUsage(programOptions); });
  for (const std::string_view name : kServeValueOptions) {
    AddValue(serve, name, [&options, name](const std::string& value) {
      RefuseIfFault(kServeName, TakeServeValue(options, name, value));
    });
  }
  AddFlag(serve, "--quiet", [&options] { options.quiet = true; });
  AddFlag(serve, "--print-teacher-address", [&options] { options.printTeacherAddress = true; });
  // The program's own options are taken here once, and given again to every run, which starts in
  // the scores folder: a FILE is named by its absolute path.
  for (const ProgramOption& option : programOptions.options) {
    if (option.valueName.empty()) {
      AddFlag(serve, option.name, [&option, &options] {
        option.take({});
        options.runArguments.emplace_back(option.name);
      });
      continue;
    }
    AddValue(serve, option.name, [&option, &options](const std::string& value) {
      std::string given = value;
      if (option.valueName == "FILE") {
        std::error_code ignored;
        const auto absolute = std::filesystem::absolute(given, ignored);
        if (!absolute.empty()) given = absolute.string();
      }
      option.take(given);
      options.runArguments.emplace_back(option.name);
      options.runArguments.push_back(std::move(given));
    });
  }
}

void AddReportOptions(CLI::App& report, ReportOptions& options) {
  AddHelp(report, [] { return ReportUsage(); });
  AddFlag(report, "--recursive", [&options] { options.recursive = true; });
  for (const std::string_view name : kReportValueOptions) {
    AddValue(report, name, [&options, name](const std::string& value) {
      RefuseIfFault(kReportName, TakeReportValue(options, name, value));
    });
  }
  report.add_option("PATH", options.paths)
      ->expected(kMostPaths)
      ->allow_extra_args(false)  // a path such as "[a,b]" stays one path
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The first word of a command that is none of its options; "--" is the report's end of options.
std::optional<std::string> FirstUnknown(const CLI::App& command, bool takesPaths) {
  for (const std::string& word : command.remaining()) {
    if (takesPaths && word == "--") continue;
    return word;
  }
  return std::nullopt;
}

// CLI11 stops on a value option at the end of the command line that has no value, and on a flag
// given one ("--quiet=yes"); its message names the option first.
std::string MismatchFault(const CLI::ArgumentMismatch& mismatch, const CLI::App& command,
                          const std::vector<std::string>& arguments) {
  std::string name = mismatch.what();
  name = name.substr(0, name.find_first_of(": "));
  if (!name.starts_with('-')) name = (name.size() == 1 ? "-" : "--") + name;
  const CLI::Option* option = command.get_option_no_throw(name);
  if (option != nullptr && option->get_items_expected_max() > 0) return name + " needs a value";
  if (option != nullptr) return name + " takes no value";
  return "cannot read " + QuotedForMessage(arguments.empty() ? "" : arguments.back());
}

}  // namespace

std::variant<CommandLine, CommandLineEnd> ParseCommandLine(
    const std::vector<std::string>& arguments, const ProgramOptions& programOptions) {
  CommandLine line;
  CLI::App app;
  CLI::App* serve = app.add_subcommand("serve");
  CLI::App* report = app.add_subcommand("report");
  app.require_subcommand(0, 1);
  for (CLI::App* command : {&app, serve, report}) command->allow_extras();
  AddDrillOptions(app, line.launch, programOptions);
  AddServeOptions(*serve, line.serve, programOptions);
  AddReportOptions(*report, line.report);

  const auto parsed = [&]() -> const CLI::App* {
    if (serve->parsed()) return serve;
    if (report->parsed()) return report;
    return &app;
  };
  const auto nameOf = [&](const CLI::App* command) {
    return command == serve ? kServeName : command == report ? kReportName : kDrillName;
  };
  try {
    // CLI11 takes the words last first.
    app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const Stop& stop) {
    return stop.end;
  } catch (const CLI::ArgumentMismatch& mismatch) {
    return Refused(nameOf(parsed()), MismatchFault(mismatch, *parsed(), arguments));
  } catch (const CLI::ParseError& error) {
    return Refused(nameOf(parsed()), QuotedForMessage(error.what(), 50));
  }

  const CLI::App* command = parsed();
  // The command's word comes first: the drill's options are not those of serve or report.
  if (command != &app && arguments.front() != command->get_name()) {
    return Refused(kDrillName, command->get_name() + " comes first, before every option");
  }
  if (const auto unknown = FirstUnknown(app, false)) {
    return Refused(kDrillName, "unknown option " + QuotedForMessage(*unknown));
  }
  if (command != &app) {
    if (const auto unknown = FirstUnknown(*command, command == report)) {
      return Refused(nameOf(command), "unknown option " + QuotedForMessage(*unknown));
    }
  }
  if (command == serve) {
    line.command = Command::kServe;
    const std::string fault = CompleteServeOptions(line.serve);
    if (!fault.empty()) return Refused(kServeName, fault);
  } else if (command == report) {
    line.command = Command::kReport;
    const std::string fault = CompleteReportOptions(line.report);
    if (!fault.empty()) return Refused(kReportName, fault);
  }
  return line;
}

}  // namespace lexomar
