// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line/usage_texts.h"

#include <cstddef>
#include <string_view>

namespace lexomar {

namespace {
// Holds the help texts of the three commands and puts the program's own options into two of them.
// The fixed texts are constants whose rows are broken by hand; DrillUsage and ServeUsage add rows
// made from the ProgramOptions they are given, while ReportUsage returns its text as it stands.
// The parser calls these functions when it meets --help, and sends the result to standard output
// with status 0. Nothing here is read from the parser's own option set, so an option added there
// needs its row written here too.
constexpr std::string_view kUsageLine = "Usage: lexomar [--window | --terminal | --script FILE]";

// The seven blanks put these commands under the one in kUsageLine, since "Usage: " is seven
// characters long. The text stops after the front-end options and ends with a line feed, so that
// DrillUsage can set the program's own options directly below as rows of the same list.
constexpr std::string_view kUsage =
    "       lexomar serve [OPTIONS]  (a class in web browsers; lexomar serve --help)\n"
    "       lexomar report [OPTIONS] [PATH...]  (the class report from scores files;\n"
    "                      see lexomar report --help)\n"
    "\n"
    "LEXOMAR, a drill on how English nouns form their plurals.\n"
    "With no option it opens a window where a display exists (DISPLAY or\n"
    "WAYLAND_DISPLAY set), else it runs in the terminal it was started from.\n"
    "\n"
    "  --window       run in a window (SDL); Alt+Enter turns full screen on and off\n"
    "  --terminal     run in this terminal (at least 40 x 25); Esc then 0 is F10 too\n"
    "  --script FILE  run with no window and no terminal, keys from the key script\n"
    "                 FILE (- reads standard input); the clock is virtual\n";

// Follows the program's own options, so its first two rows close the option list that kUsage
// began. Their help has to start at kOptionColumn, like the rows built in DrillUsage.
constexpr std::string_view kUsageTail =
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Key script: one command a line; blank lines and lines that begin with # are\n"
    "skipped, and so are blanks before a command.\n"
    "  key NAME         one key: a printable character, Enter, Esc, Backspace, Left,\n"
    "                   Space, Tab, F1 to F10\n"
    "  type TEXT        one key for each character of TEXT (the rest of the line)\n"
    "  wait N           N counts pass before the next command\n"
    "  await TEXT       wait until TEXT stands on some row of the screen\n"
    "  await @R,C TEXT  wait until TEXT stands at row R from column C\n"
    "  show             the text screen and '-- counts N bells B' on standard output\n"
    "  png FILE         the 320 x 200 screen as a PNG\n"
    "\n"
    "Exit status: the program's own (0 at its end), 2 for a bad script line or a\n"
    "script that cannot be read, 3 when the script is over and the program waits for\n"
    "a key, 4 when an await fails, 5 when a png cannot be written.\n";

// The help is read in a terminal of 80 columns.
constexpr std::size_t kHelpColumns = 80;

// Characters before the help in a row of the drill's option list. It must match the rows typed out
// in kUsage and kUsageTail: "  --script FILE" is 15 characters, and two blanks bring it to 17.
constexpr std::size_t kOptionColumn = 17;

// Here the help starts after 22 characters, not 17, because the option names are longer. "
// --listen ADDR:PORT" takes 20 and leaves two blanks; "  --fallback-folder DIR" takes 23, so its
// help begins on the next row. The defaults are plain text: a default changed in the server's
// options must be changed here by hand.
constexpr std::string_view kServeUsage =
    "Usage: lexomar serve [--listen ADDR:PORT] [--folder DIR] [--max-sessions N]\n"
    "                     [--keep SECONDS] [--teacher-token-file FILE]\n"
    "                     [--max-per-address N] [--max-connections N]\n"
    "                     [--request-time SECONDS] [--public-name NAME]...\n"
    "                     [--trusted-proxy ADDRESS]...\n"
    "                     [--fallback-folder DIR]\n"
    "                     [--tls-cert FILE --tls-key FILE]\n"
    "                     [--state-directory DIR] [--print-teacher-address]\n"
    "                     [--quiet]\n"
    "\n"
    "Serves the drill to a class: every student opens the printed address in a web\n"
    "browser and gets a run of their own. The scores files go into the folder, as a\n"
    "run in a window writes them.\n"
    "\n"
    "  --listen ADDR:PORT  where to listen (default 127.0.0.1:8080: this machine\n"
    "                      only; 0.0.0.0:8080 opens it to the network; [::1]:8080\n"
    "                      for IPv6; localhost:8080; port 0 takes a free one)\n"
    "  --folder DIR        where the scores files go (default: the current folder)\n"
    "  --fallback-folder DIR\n"
    "                      where the scores file goes of a run that cannot save into\n"
    "                      the folder when it ends (a full disk, a folder gone);\n"
    "                      default: lexomar-unsaved in $XDG_STATE_HOME, else in\n"
    "                      /var/tmp, or unsaved in the state directory. If that\n"
    "                      fails too, the whole file goes to standard error\n"
    "  --max-sessions N    at most N runs at once (default 64); more get a page that\n"
    "                      says the class is full\n"
    "  --keep SECONDS      how long a run waits for its page to come back after the\n"
    "                      connection is lost, before it is saved and ended\n"
    "                      (default 600)\n"
    "  --teacher-token-file FILE\n"
    "                      the teacher's token is the first line of FILE (16 to 256\n"
    "                      letters, digits or . _ ~ -); without it a new one is made\n"
    "                      and the teacher's address with it is printed at start\n"
    "  --max-per-address N at most N connections at once from one address\n"
    "                      (default 8); a school behind one router needs more\n"
    "  --max-connections N at most N connections at once in all (default 1024)\n"
    "  --request-time SECONDS\n"
    "                      how long a request may take to come whole before its\n"
    "                      connection is closed (default 10)\n"
    "  --public-name NAME  a name the students' browsers reach the server by, besides\n"
    "                      this machine's own names and addresses (again for more);\n"
    "                      a request for any other name gets 421\n"
    "  --trusted-proxy ADDRESS\n"
    "                      a reverse proxy (an address, or a prefix such as\n"
    "                      10.0.0.0/8; again for more): from it alone the\n"
    "                      X-Forwarded-For, -Proto and -Host headers name the\n"
    "                      student's address and the address the browser used\n"
    "  --tls-cert FILE     serve HTTPS (TLS 1.2 and 1.3) with the certificate chain\n"
    "                      of the PEM file FILE, the server's certificate first\n"
    "  --tls-key FILE      the certificate's private key (PEM, no passphrase);\n"
    "                      SIGHUP reads both files again for the connections to come\n"
    "  --state-directory DIR\n"
    "                      the service's folder (systemd's StateDirectory): the\n"
    "                      scores files go into DIR/scores unless --folder says\n"
    "                      otherwise, and the teacher's token is DIR/teacher-token,\n"
    "                      made at the first start; the teacher's address with it\n"
    "                      is printed at every start\n"
    "  --print-teacher-address\n"
    "                      print the teacher's address (with the token of\n"
    "                      --state-directory or --teacher-token-file) and end\n"
    "  --quiet             the log on standard error keeps only the start, failures\n"
    "                      and the stop (without it: one line for each run begun,\n"
    "                      student signed in, save, run ended, teacher's sign-in or\n"
    "                      stop, and refusals, at most one a minute of each kind)\n"
    "\n"
    "SIGTERM or SIGINT (Ctrl+C) saves every run whose lesson has begun, then the\n"
    "server ends. SIGHUP stops nothing: it reads the TLS files again (and without\n"
    "them it only says so in the log).\n";

// Has no place for the program's own options, because the report command takes none. The status 2
// for a bad command line is kExitBadCommandLine, which the parser returns for a refused option.
constexpr std::string_view kReportUsage =
    "Usage: lexomar report [OPTIONS] [PATH...]\n"
    "\n"
    "The class report: every run of the drill that left a scores file, the scores,\n"
    "the hardest nouns and the choices of the class. Each PATH is a scores file or a\n"
    "folder; in a folder it reads the files whose names end in .VK1 and their\n"
    "numbered backups (NAME.VK1.~N~). With no PATH, the current folder. The files\n"
    "are only read, never changed.\n"
    "\n"
    "  --recursive     read the scores files of every sub-folder too\n"
    "  --nouns FILE    a teacher's noun list the class used (again for each list);\n"
    "                  a run is finished when it went through the whole of one of\n"
    "                  them or of the built-in list\n"
    "  --csv TABLE     one table as CSV on standard output instead of the text\n"
    "                  report: runs, nouns or choices\n"
    "  --html FILE     also write the report as one self-contained HTML page to FILE\n"
    "  --xlsx FILE     also write the three tables as one workbook to FILE\n"
    "  --help          show this text\n"
    "\n"
    "A file that is not a whole scores file is left out with one line on standard\n"
    "error, FILE: line N: what is wrong. The page and the workbook replace only a\n"
    "page or workbook the report wrote, never a scores file or another file.\n"
    "Exit status: 0 when at least one file was read, 1 when none was, 2 for a bad\n"
    "command line, a bad noun list or a FILE that may not be written.\n";
}  // namespace

// Builds the bracketed names for the usage line and the rows for the option list in one pass, so
// both keep the order of `programOptions.options`. With no options both stay empty and the fixed
// texts join without a gap.
std::string DrillUsage(const ProgramOptions& programOptions) {
  std::string programUsage;
  std::string lines;
  for (const ProgramOption& option : programOptions.options) {
    std::string name = std::string(option.name);
    if (!option.valueName.empty()) name += " " + std::string(option.valueName);
    programUsage += " [" + name + "]";
    std::string line = "  " + name;
    // A name too long for its column puts the help on the line below.
    if (line.size() + 2 > kOptionColumn) {
      // At least two blanks must part name and help, so a name with its value may have 13
      // characters at most. "--level FILE" has 12: its row is 14 long and gets three blanks. One
      // of 14 characters or more comes here.
      line += "\n" + std::string(kOptionColumn, ' ');
    } else {
      line.append(kOptionColumn - line.size(), ' ');
    }
    // Each line feed in the help is followed by the blanks that bring its next line under the
    // first one.
    for (char c : option.help) {
      line += c;
      if (c == '\n') line.append(kOptionColumn, ' ');
    }
    lines += line + "\n";
  }
  // The program's own options go on a line of their own where the first line would pass the
  // 80th column.
  std::string usage(kUsageLine);
  // kUsageLine has 54 characters, which leaves 26 for the program's options. One " [--level FILE]"
  // adds 15 and stays, giving 69; two of that length would give 84 and move down together. The
  // moved line is not broken again, however long it is.
  if (usage.size() + programUsage.size() > kHelpColumns) {
    // These 14 blanks and the one that begins `programUsage` set the first bracket under the one
    // before --window.
    usage += "\n" + std::string(std::string_view("Usage: lexomar").size(), ' ');
  }
  usage += programUsage;
  // kUsageLine has no line feed of its own, unlike the other parts, so it is added here.
  return usage + "\n" + std::string(kUsage) + lines + std::string(kUsageTail);
}

// The options listed at the end are those that `lexomar serve` takes once and hands on to the runs
// it starts. With none, the heading is left out too.
std::string ServeUsage(const ProgramOptions& programOptions) {
  std::string usage(kServeUsage);
  if (programOptions.options.empty()) return usage;
  usage += "\nOptions of every run:\n";
  for (const ProgramOption& option : programOptions.options) {
    std::string name = "  " + std::string(option.name);
    if (!option.valueName.empty()) name += " " + std::string(option.valueName);
    usage += name + "\n";
    std::string_view help = option.help;
    // Takes one line of the help in each round: "a\nb" gives a row for "a", then one for "b". An
    // empty help gives no row, and a line feed at its end adds none.
    for (auto end = help.find('\n'); !help.empty(); end = help.find('\n')) {
      usage += "      " + std::string(help.substr(0, end)) + "\n";
      // The last line has no line feed, so `end` is npos and the view must be emptied here. npos +
      // 1 wraps round to 0, which would give the same text again without end.
      help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
    }
  }
  return usage;
}

// Copies the constant, so the caller gets a string of its own, as from the other two functions.
std::string ReportUsage() {
  return std::string(kReportUsage);
}

}  // namespace lexomar
