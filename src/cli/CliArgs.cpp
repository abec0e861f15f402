/*
 * Turns korvanta-cli's command line into a TCliArgs and rejects combinations of options that do
 * not go together, and also builds the help text, the site list and the version line. ParseCliArgs
 * reads argv from left to right. --help, --version and --list-sites end parsing at once. Flags set
 * a bool and move on. Every other option takes the next argument as its value. The rules between
 * options are checked only after the whole line has been read, so the order of options matters
 * only for the three that end parsing. Callers use IsBlockListRun to pick the block-list mode that
 * ParseCliArgs has already checked for conflicts.
 */
#include "CliArgs.h"

#include <cstddef>
#include <vector>

#include "CliLanguage.h"
#include "KorvantaVersion.h"
#include "search/USites.h"
#include "text/UUtf8.h"
#include "text/UWrapText.h"

using korvanta::WrapText;
using korvanta::WrapWords;

namespace {

// Returns the index in Sites() of the site whose option this is, or -1.
int SiteIndex(const std::string& option) {
  const auto& sites = Sites();
  // The option is compared exactly, so it is case-sensitive. If two sites shared an option, the
  // first would win. The index returned is the one ParseCliArgs uses into FChecked and FCounts.
  for (std::size_t i = 0; i < sites.size(); ++i) {
    if (option == sites[i].FCliOption) return static_cast<int>(i);
  }
  return -1;
}

// Names are matched exactly. An unknown name leaves format as it was and returns false, so the
// caller can report it.
bool ParseFormat(const std::string& name, TCliFormat& format) {
  if (name == "table") {
    format = TCliFormat::Table;
  } else if (name == "json") {
    format = TCliFormat::Json;
  } else if (name == "csv") {
    format = TCliFormat::Csv;
  } else if (name == "events") {
    format = TCliFormat::Events;
  } else {
    return false;
  }
  return true;
}

std::string UnknownStatus(const std::string& name) {
  // Lists each status as "name (key)" in JobStatusKinds order. The ", " goes in front of every
  // entry except the first, e.g. "A (a), B (b)".
  std::string names;
  for (TJobStatusKind kind : JobStatusKinds()) {
    names += (names.empty() ? "" : ", ") + JobStatusName(kind) + " (" + JobStatusKey(kind) + ")";
  }
  return Said(Tr("unknown status '%s': it is one of %s"), name, names);
}

// The options that take a value other than a search's.
bool IsValueOption(const std::string& option) {
  // Only --format reaches ParseCliArgs's last else. Search options, site options and --keep,
  // --forget and --run are recognised elsewhere, so this list only decides whether an option is
  // unknown.
  for (const char* name : {"--format", "--exclude", "--block", "--unblock", "--sort", "--status",
                           "--set-status", "--note"}) {
    if (option == name) return true;
  }
  return false;
}

}  // namespace

bool ParseCliArgs(int argc, const char* const argv[], TCliArgs& args, std::string& error) {
  // Starts at 1 to skip the program name. Each value option moves i past its own value or values.
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // These three return true before anything after them is read and before the rules after the
    // loop are checked. So "--help --bogus" succeeds, while "--bogus --help" fails at --bogus.
    if (option == "--help" || option == "-h") {
      args.FHelp = true;
      return true;
    }
    if (option == "--version") {
      args.FVersion = true;
      return true;
    }
    if (option == "--list-sites") {
      args.FListSites = true;
      return true;
    }
    // Setting an already set flag again changes nothing, so repeating a flag is harmless.
    bool* flag = option == "--history"      ? &args.FHistory
                 : option == "--no-history" ? &args.FNoHistory
                 : option == "--new-only"   ? &args.FNewOnly
                 : option == "--unique"     ? &args.FUnique
                 : option == "--tracked"    ? &args.FTracked
                 : option == "--kept"       ? &args.FKept
                 : option == "--watch"      ? &args.FWatch
                 : option == "--force"      ? &args.FForce
                                            : nullptr;
    if (flag != nullptr) {
      *flag = true;
      continue;
    }
    if (option == "--blocked") {
      args.FBlocked = true;
      continue;
    }
    // Points at the field a --keep, --forget or --run value is written to. A repeated option
    // overwrites it, so the last NAME given is kept.
    std::optional<std::string>* name = option == "--keep"     ? &args.FKeep
                                       : option == "--forget" ? &args.FForget
                                       : option == "--run"    ? &args.FRun
                                                              : nullptr;
    const int site = SiteIndex(option);
    const bool searchOption = site >= 0 || option == "--city" || option == "--keyword";
    // Reached only by options that are not flags: an option that is neither a search option, a
    // named option nor a value option is an error before any value is read.
    if (!searchOption && name == nullptr && !IsValueOption(option)) {
      error = Said(Tr("unknown argument '%s'"), option);
      return false;
    }
    // Every option left takes a value, so one given last, such as a trailing "--city", fails here.
    // The value is the next argument as it is, even when it looks like an option: "--city
    // --keyword" sets the city to "--keyword".
    if (i + 1 >= argc) {
      error = Said(Tr("option %s needs a value"), option);
      return false;
    }
    // Text that is no UTF-8 is kept with U+FFFD for what cannot be read.
    const std::string value = korvanta::ValidUtf8(argv[++i]);
    // Records whether any option of the search form appeared. The --run rule and the block-list
    // rule below depend on it.
    args.FSearchGiven = args.FSearchGiven || searchOption;
    if (name != nullptr) {
      *name = value;
    } else if (option == "--set-status") {
      // --set-status takes two arguments: the URL already read as value and then the status. The
      // status is looked up as given, without the UTF-8 repair the URL gets.
      if (i + 1 >= argc) {
        error = Tr("option --set-status needs a URL and a status");
        return false;
      }
      const std::string status = argv[++i];
      const std::optional<TJobStatusKind> kind = ParseJobStatus(status);
      if (!kind) {
        error = UnknownStatus(status);
        return false;
      }
      args.FSetStatus.emplace(value, *kind);
    } else if (option == "--status") {
      args.FStatus = ParseJobStatus(value);
      if (!args.FStatus) {
        error = UnknownStatus(value);
        return false;
      }
    } else if (option == "--note") {
      args.FNote = value;
    } else if (site >= 0) {
      // Giving a site's option ticks that site. The count is kept as text and is not checked here,
      // so "0", "-1" or anything else passes. A repeated site option overwrites the earlier count.
      args.FForm.FChecked[site] = true;
      args.FForm.FCounts[site] = value;
    } else if (option == "--exclude") {
      // --exclude, --block and --unblock collect every value in the order given, duplicates
      // included.
      args.FExclude.push_back(value);
    } else if (option == "--block") {
      args.FBlock.push_back(value);
    } else if (option == "--unblock") {
      args.FUnblock.push_back(value);
    } else if (option == "--sort") {
      // "date" is the only sort accepted. Any other value fails rather than being ignored.
      if (value != "date") {
        error = Said(Tr("unknown sort '%s' (date)"), value);
        return false;
      }
      args.FSortByDate = true;
    } else if (option == "--city") {
      args.FForm.FCity = value;
    } else if (option == "--keyword") {
      args.FForm.FKeyword = value;
    } else if (!ParseFormat(value, args.FFormat)) {
      error = Said(Tr("unknown format '%s' (table, json, csv or events)"), value);
      return false;
    }
  }
  // The rules from here on test the finished args. Whichever rule fails first sets the error, and
  // the rest are not checked.
  if (args.FHistory && args.FFormat != TCliFormat::Table && args.FFormat != TCliFormat::Json) {
    error = Tr("--history is listed as table or json");
    return false;
  }
  // True when any option narrows or reorders the cards. Events output hands over every result as
  // it comes, so none of these can apply to it.
  const bool filtered = args.FNewOnly || args.FUnique || args.FSortByDate || !args.FExclude.empty();
  if (args.FFormat == TCliFormat::Events && filtered) {
    error =
        Tr("--new-only, --unique, --exclude and --sort do not go with --format events, which shows "
           "every hand-over");
    return false;
  }
  if (args.FTracked && args.FFormat == TCliFormat::Events) {
    error = Tr("--tracked lists jobs as table, json or csv; events is a search's format");
    return false;
  }
  if (args.FStatus && !args.FTracked) {
    error = Tr("--status picks the jobs --tracked lists; it goes with --tracked only");
    return false;
  }
  if (args.FNote && !args.FSetStatus) {
    error = Tr("--note goes with --set-status only");
    return false;
  }
  // Every mode other than a plain search or the block list. The block-list rule below uses it to
  // refuse mixing.
  const bool otherRun = args.FKeep || args.FForget || args.FRun || args.FKept || args.FWatch ||
                        args.FTracked || args.FSetStatus;
  // A block-list run must stand alone. For example "--block foo --city X" fails because
  // FSearchGiven is set, and so does "--blocked --new-only".
  if (IsBlockListRun(args) &&
      (args.FSearchGiven || filtered || args.FNoHistory || args.FHistory || otherRun)) {
    error = Tr(
        "--block, --unblock and --blocked change the kept block list and search nothing: they go "
        "with no other option");
    return false;
  }
  if (args.FRun && args.FSearchGiven) {
    error = Tr("--run takes the city, the keyword and the sites from the kept search; give none");
    return false;
  }
  if (args.FForce && !args.FWatch) {
    error = Tr("--force goes with --watch only");
    return false;
  }
  // These modes read or write the jobs store, which --no-history is meant to leave untouched, so
  // the pairing is refused rather than half done.
  if (args.FNoHistory && (args.FKeep || args.FForget || args.FRun || args.FKept || args.FWatch)) {
    error = Tr("the kept searches are in the jobs store, which --no-history leaves out");
    return false;
  }
  if (args.FNoHistory && (args.FTracked || args.FSetStatus)) {
    error = Tr("the jobs' statuses are in the jobs store, which --no-history leaves out");
    return false;
  }
  return true;
}

// True for any of the three block-list options, even when --block or --unblock is given together
// with --blocked.
bool IsBlockListRun(const TCliArgs& args) {
  return args.FBlocked || !args.FBlock.empty() || !args.FUnblock.empty();
}

const std::string& CliHelpText() {
  // Help lines are filled to this width; the usage line goes on under its options.
  constexpr std::size_t kWidth = 87;
  // The text is built once, by the lambda, on the first call. Later calls return the same string,
  // so Tr runs only at that first call.
  static const std::string kHelp = [] {
    // In English, "Usage: korvanta-cli " is 20 characters, which is what the 20-space indent
    // passed to WrapWords matches. Wrapped usage lines therefore continue under the first option.
    std::vector<std::string> usage = {Tr("Usage:"), "korvanta-cli", "--city",
                                      "CITY",       "--keyword",    "KW"};
    // Adds one "[--option N]" per site, in Sites() order, so the usage line always matches the
    // sites that can be parsed.
    for (const TJobSite& site : Sites()) usage.push_back("[" + site.FCliOption + " N]");
    for (const char* option : {"[--format table|json|csv|events]", "[--new-only]", "[--unique]",
                               "[--exclude WORD]...", "[--sort date]", "[--no-history]"}) {
      usage.push_back(option);
    }
    // The usage words are wrapped to kWidth. The other usage forms are fixed text lined up by hand
    // and not passed through Tr. The description that follows is wrapped around the English site
    // list.
    return WrapWords(usage, kWidth, std::string(20, ' ')) +
           "       korvanta-cli --run NAME [--format table|json|csv|events] [--new-only] "
           "[--unique]\n"
           "                    [--exclude WORD]... [--sort date]\n"
           "       korvanta-cli --keep NAME --city CITY --keyword KW [site options]\n"
           "       korvanta-cli --watch [--force]\n"
           "       korvanta-cli --tracked [--status STATUS] [--format table|json|csv]\n"
           "       korvanta-cli --set-status URL STATUS [--note TEXT]\n"
           "       korvanta-cli --block WORD... | --unblock WORD... | --blocked\n"
           "       korvanta-cli --history | --kept | --forget NAME | --help | --version | "
           "--list-sites\n"
           "\n" +
           WrapText(Said(Tr("Searches the ticked job sites, in the order %s, for jobs matching KW "
                            "in CITY (both UTF-8), reading up to N result pages of each site."),
                         EnglishSiteList(", ")),
                    kWidth) +
           Tr("A site option given ticks the site; N may be 0 or negative, which reads no page.\n"
              "Input is checked like the search form; a failing check prints its message and exits "
              "2.\n") +
           "\n" +
           Tr("Formats (standard output, UTF-8):\n"
              "  table   one aligned line per card: number, site, title, company, date, URL "
              "(default);\n"
              "          a new card has \"*\" after its number; a field past 60 columns is cut "
              "with \"…\"\n"
              "  json    an array of {\"no\",\"site\",\"title\",\"company\",\"date\",\"posted\","
              "\"url\",\n"
              "          \"new\",\"first_seen\",\"same_as\"}; posted is the date as YYYY-MM-DD "
              "(a date\n"
              "          without its year in the year that puts it on or before the search; "
              "今天,\n"
              "          刚刚, N小时前, 昨天, N天前 counted back from it), null when none\n"
              "  csv     the same fields with a header row (RFC 4180)\n"
              "  events  every hand-over of the search, one JSON object a line:\n"
              "          {\"progress\": text} (the last is \"close\") or {\"results\": html}\n"
              "Other formats show the status texts on standard error while the search runs.\n"
              "Titles, companies and dates are shown on one line, with entities decoded and\n"
              "full-width letters and digits made half-width; events shows the cards as made.\n") +
           "\n" +
           Tr("Every card is remembered in the jobs store, jobs.sqlite in $XDG_DATA_HOME/Korvanta\n"
              "(else ~/.local/share/Korvanta), which the window shares: each job by site and URL,\n"
              "its title, company and date, when it was first and last seen, and the searches\n"
              "that found it. A job counts as shown once a run's whole output was written (or the\n"
              "window showed it); a card is new when neither its job nor the same job on another\n"
              "site was shown before; new is null when the store could not tell. same_as is the\n"
              "number of an earlier card of another site with the same company and title.\n"
              "Deleting the file forgets everything.\n"
              "  --new-only    print only the new cards\n"
              "  --unique      show each job once, at its first card: leave out the cards that\n"
              "                repeat an earlier card's site and URL or have a same_as\n"
              "  --exclude WORD  leave out the cards whose title or company holds WORD (ASCII\n"
              "                case and full-width forms folded); for this run, besides the kept\n"
              "                block list; may be given again\n"
              "  --sort date   newest posted first; cards of one date, and those without (last),\n"
              "                in search order\n"
              "  --no-history  neither read nor write the store; every card counts as new and no\n"
              "                block list is kept\n"
              "  --block WORD  keep WORD in the block list, which the window shares; may be\n"
              "                given again; then exit\n"
              "  --unblock WORD  forget WORD from the block list; then exit\n"
              "  --blocked     print the kept block list, one word a line, and exit\n"
              "  --history     list the last searches (when, city, keyword, cards, new jobs, how\n"
              "                it ended, sites and pages, sites not read; table or json) and "
              "exit\n") +
           "\n" +
           Tr("A job in the store may have a status, with the time of each change and a note:\n"
              "已保存 (saved), 已投递 (applied), 面试 (interview), 录用 (offer), 不合适 "
              "(rejected),\n"
              "不感兴趣 (not-interested); either name is taken. json and csv give each card its\n"
              "status and the day it was set (status, status_changed; null or empty when the job\n"
              "has none); a card of another site with the same company and title has its status.\n"
              "  --tracked     list the jobs with a status, the latest change first, and exit;\n"
              "                --status STATUS lists only those of one status\n"
              "  --set-status  set the status (and with --note, the note) of the job shown at URL\n"
              "                and exit; an unknown URL or status exits 2\n"
              "A corrupt store is moved aside and a fresh one started; one that cannot be used "
              "for\n"
              "any other reason (locked, disk full, made by a newer version) is left as it is and\n"
              "the search not remembered. Standard error says so either way; the search, its "
              "output\n"
              "and its exit status do not depend on it.\n") +
           "\n" +
           Tr("Kept searches, in the same store (NAME is UTF-8):\n"
              "  --keep NAME    keep the search the options give under NAME (\"\": \"CITY · "
              "KW\"),\n"
              "                 replacing one of that name, and exit\n"
              "  --kept         list the kept searches, each with its unseen jobs (found, never\n"
              "                 shown), as a table or --format json, and exit\n"
              "  --forget NAME  remove the kept search NAME and exit\n"
              "  --run NAME     run the kept search NAME as its options would, in any format\n"
              "  --watch        run every kept search, one after another, printing no card, and\n"
              "                 send one desktop notification per kept search with new jobs not\n"
              "                 told about before (its name, their count, up to five titles and\n"
              "                 companies, the sites not read); one line per kept search goes to\n"
              "                 standard error. A kept search that ran less than 30 minutes ago\n"
              "                 is left out; --force runs it too. A second --watch while one runs\n"
              "                 leaves at once. A click on a notification opens the window.\n"
              "                 korvanta-watch.timer runs it twice a day once turned on:\n"
              "                 systemctl --user enable --now korvanta-watch.timer\n") +
           "\n" +
           Tr("While a site's city list is fetched, table shows \"正在连接\" and the site's "
              "name.\n") +
           "\n" +
           Tr("After the search, standard error has one line per ticked site that was not plainly\n"
              "read: the city is not in its city list, it could not be read (which page, its\n"
              "address, what happened), or it stopped after some pages.\n") +
           "\n" +
           Tr("--list-sites prints the sites in search order, one a line, tab-separated: option,\n"
              "English name, name, domain, entry page, result-page host (empty when the result\n"
              "pages are reached through the site's links).\n") +
           "\n" +
           Tr("Pages are fetched over plain HTTP; the http_proxy setting is honoured.\n"
              "Exit status:\n"
              "  0  the search ran and every ticked site was read (also when nothing was found,\n"
              "     or a site does not list the city)\n"
              "  1  the results could not be written\n"
              "  2  bad input\n"
              "  3  at least one ticked site could not be read or stopped early\n");
  }();
  return kHelp;
}

// One tab-separated line per site, six fields, in search order, as the help describes. When
// FSearchHost is empty the line ends with a tab before the newline.
std::string CliSiteList() {
  std::string list;
  for (const TJobSite& site : Sites()) {
    list += site.FCliOption + "\t" + site.FEnglishName + "\t" + site.FSiteName + "\t" +
            site.FDomain + "\t" + site.FEntryUrl + "\t" + site.FSearchHost + "\n";
  }
  return list;
}

// The version string always ends with a newline, so it can be written to output as it is.
std::string CliVersionLine() {
  return std::string("korvanta-cli ") + korvanta_version::kVersion + "\n";
}
