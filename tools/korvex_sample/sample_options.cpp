/*
 * Turns the argument list into a SampleOptions, or into an error that says which argument was
 * wrong. A single loop splits off an inline value, checks the name against a list, fetches the
 * value and hands it to the branch for that option, which may use a small parser for counts or
 * dates. The first error ends the parse. The rule that spans several options, what may go with
 * --from, is checked after the loop because options can come in any order.
 */
#include "korvex_sample/sample_options.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "common/number_text.h"

namespace korvex_sample {

namespace {

using vantrel::ErrorCode;
using vantrel::Status;

Status Invalid(const std::string& message) { return Status(ErrorCode::kInvalidInput, message); }

// Accepts text only if from_chars uses all of it, so "12x", blanks and a leading plus sign fail,
// as does a number too large for T. A minus sign is read only for signed types: "-5" fails for the
// seed but parses for a count.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A negative number parses and is then refused by the range check, so it gets the same message as
// text that is no number. out changes only on success.
Status ParseCount(const std::string& option, const std::string& text, std::int32_t max,
                  std::int32_t& out) {
  const std::optional<std::int32_t> n = WholeNumber<std::int32_t>(text);
  if (!n || *n < 0 || *n > max) {
    return Invalid(option + ": \"" + text + "\" is not a whole number in 0.." +
                   vantrel::IntText(max));
  }
  out = *n;
  return Status::Ok();
}

Status ParseToday(const std::string& text, SampleOptions& options) {
  if (text == "now") {
    options.today_now = true;
    return Status::Ok();
  }
  // The length check keeps out a date followed by a time, such as "2026-12-31 10:00:00", before
  // the parser sees it.
  const std::optional<vantrel::DateTime> day =
      text.size() == 10 ? vantrel::ParseIsoDateTime(text) : std::nullopt;
  if (!day || day->year < 1900 || day->year > 9000) {
    return Invalid("--today: \"" + text + "\" is not a date YYYY-MM-DD or \"now\"");
  }
  options.today = *day;
  // Cleared so that the last --today wins when "now" came first.
  options.today_now = false;
  return Status::Ok();
}

}  // namespace

// When an option is repeated the later value replaces the earlier one, except for --param, which
// collects them all in order.
vantrel::Result<SampleOptions> ParseSampleOptions(const std::vector<std::string>& args) {
  SampleOptions options;
  std::string generation_option;  // the first option that only makes sense when generating
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> inline_value;
    // Splits at the first equals sign, so "--param=VTMap=0" leaves the value "VTMap=0" for the
    // --param branch to split again.
    if (const std::size_t eq = option.find('=');
        option.starts_with("--") && eq != std::string::npos) {
      inline_value = option.substr(eq + 1);
      option.resize(eq);
    }
    // Parsing goes on after --help, so a bad argument later in the list is still an error.
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    // Keep this list in step with the branches below. The last branch has no test of its own and
    // takes whatever is left as --from, so a name added only here would end up there.
    static constexpr std::string_view kWithValue[] = {
        "--out",   "--seed",     "--incidents",    "--resources", "--strikes",
        "--today", "--password", "--web-password", "--param",     "--from"};
    bool known = false;
    for (std::string_view name : kWithValue) known = known || option == name;
    if (!known) {
      if (!option.starts_with("-"))
        return Invalid("unexpected argument \"" + option + "\" (see --help)");
      return Invalid("unknown option " + option + " (see --help)");
    }
    std::string value;
    // An inline value counts even when empty: "--strikes=" is an empty count and does not take the
    // next argument.
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      // "--out --seed 5" has lost its file name (a file of that name is "./--seed").
      if ((option == "--out" || option == "--from") && args[i + 1].starts_with("--"))
        return Invalid(option + " needs a file name, not the option " + args[i + 1]);
      // Moves the index on as well, so the loop does not read the value as an option. Values may
      // start with a dash, which lets "--incidents -1" reach the range check.
      value = args[++i];
    } else {
      return Invalid(option + " needs a value");
    }
    // Everything except these three describes generated data, --web-password included. Only the
    // first such option is kept, to be named in the error.
    if (option != "--out" && option != "--password" && option != "--from" &&
        generation_option.empty()) {
      generation_option = option;
    }
    if (option == "--out") {
      if (value.empty()) return Invalid("--out needs a file name");
      options.out = std::filesystem::u8path(value);
    } else if (option == "--seed") {
      const std::optional<std::uint64_t> seed = WholeNumber<std::uint64_t>(value);
      if (!seed) return Invalid("--seed: \"" + value + "\" is not a whole number 0 or more");
      options.seed = *seed;
    } else if (option == "--incidents") {
      VANTREL_RETURN_IF_ERROR(ParseCount(option, value, 2000000, options.incidents));
    } else if (option == "--resources") {
      VANTREL_RETURN_IF_ERROR(ParseCount(option, value, 20000, options.resources));
    } else if (option == "--strikes") {
      VANTREL_RETURN_IF_ERROR(ParseCount(option, value, 2000000, options.strikes));
    } else if (option == "--today") {
      VANTREL_RETURN_IF_ERROR(ParseToday(value, options));
    } else if (option == "--password") {
      options.password = value;
    } else if (option == "--web-password") {
      options.web_password = value;
    } else if (option == "--param") {
      const std::size_t eq = value.find('=');
      // The code must not be empty but the text may be. Later equals signs belong to the text:
      // "A=b=c" gives A and "b=c".
      if (eq == 0 || eq == std::string::npos) {
        return Invalid("--param: \"" + value + "\" is not CODE=TEXT");
      }
      options.params.push_back({value.substr(0, eq), value.substr(eq + 1)});
    } else {
      if (value.empty()) return Invalid("--from needs a file name");
      options.from = std::filesystem::u8path(value);
    }
  }
  if (!options.from.empty() && !generation_option.empty()) {
    return Invalid(generation_option +
                   " cannot be used with --from: the JSON file gives the whole "
                   "database");
  }
  return options;
}

// The defaults and limits in this text are typed by hand. Change them together with SampleOptions
// and kDefaultToday.
std::string SampleUsage() {
  return "Usage: korvex-sample [options]\n"
         "Writes a sample dispatch database (Jet 4 .mdb) with made-up incidents, resources,\n"
         "stations and lightning strikes up to a given day.\n"
         "\n"
         "  --out PATH            file to write (default Korvex.mdb); replaced only when complete\n"
         "  --seed N              seed of the made-up data (default 1); the same seed and\n"
         "                        options give the same bytes\n"
         "  --incidents N         number of incidents (default 300)\n"
         "  --resources N         number of resources (default 40)\n"
         "  --strikes N           number of lightning strikes (default 60)\n"
         "  --today YYYY-MM-DD    last day of the data (default 2026-12-31); \"now\" takes\n"
         "                        today's date from the system clock\n"
         "  --password TEXT       database password (default none; at most 20 characters)\n"
         "  --web-password TEXT   web server password, stored shifted as Counter2\n"
         "                        (default demo-web)\n"
         "  --param CODE=TEXT     set the Param row CODE (added when missing): ParamText is\n"
         "                        TEXT, ParamVal its number when TEXT is one; may be repeated\n"
         "  --from FILE.json      write the tables of FILE.json instead of made-up data; only\n"
         "                        --out and --password may go with it\n"
         "  --help                show this text\n";
}

}  // namespace korvex_sample
