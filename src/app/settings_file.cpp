#include "app/settings_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>
#include <vector>

#include "common/number_text.h"
#include "common/visible_text.h"
#include "platform/workstation/file_readers.h"

namespace vantrel::app {
namespace fs = std::filesystem;
namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool SameKey(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// Folder-like values given relative to |base| become absolute.
std::string Anchor(const std::string& value, const std::string& base) {
  if (value.empty() || fs::u8path(value).is_absolute()) return value;
  return (fs::u8path(base) / fs::u8path(value)).lexically_normal().string();
}

// "scheme://" at the start of |value|: the scheme, else empty (a bare host name).
std::string UrlScheme(const std::string& value) {
  const auto sep = value.find("://");
  if (sep == std::string::npos || sep == 0) return {};
  for (std::size_t i = 0; i < sep; ++i) {
    const char c = value[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return {};
  }
  return value.substr(0, sep);
}

// The feed server is told at the first connect otherwise, minutes after the start. The
// value is not shown: an address may carry an account.
Status CheckFeedHost(const std::string& value, const std::string& where) {
  const std::string scheme = UrlScheme(value);
  if (scheme.empty()) return Status::Ok();
  const std::string lower = Lower(scheme);
  if (lower == "ftp" || lower == "ftps" || lower == "file") return Status::Ok();
  return Error(ErrorCode::kInvalidInput,
               where + ": FeedHost: Vantrel cannot upload with \"" + VisibleText(scheme) +
                   "://\" (use ftp://, ftps://, file:// or a bare host name)");
}

// Edit distance of |a| and |b|, letter case ignored.
std::size_t Distance(const std::string& a, const std::string& b) {
  const std::string x = Lower(a), y = Lower(b);
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// The known key an unknown |name| was most likely meant to be; empty when none is close.
std::string NearestKey(const std::string& name) {
  const std::size_t allowed = name.size() < 8 ? 2 : 3;
  std::string best;
  std::size_t best_distance = allowed + 1;
  for (const SettingKey& k : SettingKeys()) {
    const std::size_t d = Distance(name, k.name);
    if (d < best_distance) {
      best_distance = d;
      best = k.name;
    }
  }
  return best;
}

// The leading word (letters, digits, "_") of a setting name.
std::string FirstWord(const std::string& name) {
  std::size_t word = 0;
  while (word < name.size() && (std::isalnum(static_cast<unsigned char>(name[word])) || name[word] == '_'))
    ++word;
  return name.substr(0, word);
}

// |name| as a message shows it. A name that is not one word is likely a line whose "="
// comes late, a password typed after a colon ("FeedMapPass: s3cr=t"): only its first word
// is shown, and the rest of the line stays out of the log.
std::string ShownName(const std::string& name) {
  const std::string word = FirstWord(name);
  return word.size() == name.size() ? name : word + "...";
}

// The warning for a line whose name is no key. Only a name near a known key is shown: a
// line that is nothing like one may be a value on a line of its own, a password whose "="
// padding made it look like a setting.
std::string UnknownKeyWarning(const std::string& name) {
  std::string joined;  // "Feed Host", "Feed-Host": FeedHost
  bool word_like = true;
  for (const char c : name) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.') continue;
    word_like = word_like && std::isalnum(static_cast<unsigned char>(c)) != 0;
    joined += c;
  }
  std::string nearest = word_like ? NearestKey(joined) : "";
  std::string shown = name;
  if (nearest.empty()) {
    nearest = NearestKey(FirstWord(name));
    shown = ShownName(name);
  }
  if (nearest.empty()) return ": unknown setting ignored";
  return ": unknown setting \"" + shown + "\" ignored (did you mean " + nearest + "?)" +
         (name.find(':') != std::string::npos ? ": a setting is NAME = VALUE" : "");
}

Status SetValue(shell::Settings& s, const std::string& key, const std::string& value,
                const std::string& base, const std::string& where) {
  // A number left empty ("SessionTimeout =") is not set: it takes its default.
  static const shell::Settings kDefaults;
  auto number = [&](int& field, int default_value, int low, int high) -> Status {
    if (value.empty()) {
      field = default_value;
      return Status::Ok();
    }
    int parsed = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, parsed);
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high)
      return Error(ErrorCode::kInvalidInput, where + ": " + key + " must be a whole number from " +
                                                 IntText(low) + " to " + IntText(high));
    field = parsed;
    return Status::Ok();
  };
  if (key == "DispatchDir") s.DispatchDir = Anchor(value, base);
  else if (key == "DatabasePassword") s.DatabasePassword = value;
  else if (key == "FeedHost") {
    VANTREL_RETURN_IF_ERROR(CheckFeedHost(value, where));
    s.FeedHost = value;
  }
  else if (key == "FeedMapUser") s.FeedMapUser = value;
  else if (key == "FeedMapPass") s.FeedMapPass = value;
  else if (key == "FeedSiteUser") s.FeedSiteUser = value;
  else if (key == "FeedSitePass") s.FeedSitePass = value;
  else if (key == "PublicSiteAddress") s.PublicSiteAddress = value;
  else if (key == "MapServiceAddress") s.MapServiceAddress = value;
  else if (key == "PasswordShift") return number(s.PasswordShift, kDefaults.PasswordShift, -255, 255);
  else if (key == "WorkDir") s.WorkDir = Anchor(value, base);
  else if (key == "GeneralDateFormat") s.GeneralDateFormat = value;
  else if (key == "CaFile") s.CaFile = Anchor(value, base);
  else if (key == "ConnectTimeout") return number(s.ConnectTimeout, kDefaults.ConnectTimeout, 1, 3600);
  else if (key == "ReplyTimeout") return number(s.ReplyTimeout, kDefaults.ReplyTimeout, 1, 3600);
  else if (key == "StallTimeout") return number(s.StallTimeout, kDefaults.StallTimeout, 1, 3600);
  else if (key == "SessionTimeout") return number(s.SessionTimeout, kDefaults.SessionTimeout, 1, 86400);
  else if (key == "SettleTime") return number(s.SettleTime, kDefaults.SettleTime, 0, 10000);
  return Status::Ok();
}

const SettingKey* FindKey(const std::string& name) {
  for (const SettingKey& k : SettingKeys())
    if (SameKey(k.name, name)) return &k;
  return nullptr;
}

Result<LoadedSettings> ApplyEnvironment(LoadedSettings out, const Environment& env, const std::string& cwd) {
  for (const SettingKey& key : SettingKeys()) {
    auto it = env.find(EnvName(key.name));
    if (it == env.end()) continue;
    VANTREL_RETURN_IF_ERROR(SetValue(out.settings, key.name, it->second, cwd, it->first));
  }
  // A variable close to a setting's but not it (misspelt, or in other letter case) was
  // surely meant as that setting: say so rather than ignore it without a word.
  constexpr std::string_view kPrefix = "VANTREL_";
  for (const auto& entry : env) {
    const std::string& name = entry.first;
    if (name == "VANTREL_CONFIG" || name.rfind(kPrefix, 0) != 0) continue;
    const std::string bare = name.substr(kPrefix.size());
    if (const SettingKey* key = FindKey(bare); key != nullptr && EnvName(key->name) == name) continue;
    // The settings file's own variable, misspelt, would leave the file unread without a word.
    if (bare.rfind("CONFIG", 0) == 0 || Distance(bare, "CONFIG") <= 2) {
      out.warnings.push_back("environment variable " + VisibleText(name) +
                             " is not one Vantrel reads and is ignored (did you mean VANTREL_CONFIG?)");
      continue;
    }
    const std::string nearest = NearestKey(bare);
    if (nearest.empty()) continue;
    out.warnings.push_back("environment variable " + VisibleText(name) +
                           " is not a setting and is ignored (did you mean " + EnvName(nearest) + "?)");
  }
  return out;
}

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> kKeys = {
      {"DispatchDir", false, "the program's own folder; none when installed"},
      {"DatabasePassword", true, "empty"},
      {"FeedHost", false, "empty: no feed server"},
      {"FeedMapUser", false, "empty"},
      {"FeedMapPass", true, "empty"},
      {"FeedSiteUser", false, "empty"},
      {"FeedSitePass", true, "empty"},
      {"PublicSiteAddress", false, "http://www.example.org/vantrel"},
      {"MapServiceAddress", false, "http://maps.google.com"},
      {"PasswordShift", false, "128"},
      {"WorkDir", false, "empty: the first usable private folder"},
      {"GeneralDateFormat", false, "m/d/yyyy h:nn:ss AM/PM"},
      {"CaFile", false, "empty: the system's trust store"},
      {"ConnectTimeout", false, "20"},
      {"ReplyTimeout", false, "60"},
      {"StallTimeout", false, "60"},
      {"SessionTimeout", false, "10 times ReplyTimeout"},
      {"SettleTime", false, "250"},
  };
  return kKeys;
}

std::string EnvName(const std::string& key) { return "VANTREL_" + Upper(key); }

Environment ProgramEnvironment(char** envp, bool names_ignore_case) {
  Environment env;
  for (char** e = envp; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    // Windows keeps a few hidden variables whose names start with "=".
    const auto eq = entry.find('=', 1);
    if (eq == std::string::npos) continue;
    const std::string name = names_ignore_case ? Upper(entry.substr(0, eq)) : entry.substr(0, eq);
    if (name.rfind("VANTREL_", 0) != 0) continue;
    env[name] = entry.substr(eq + 1);
  }
  return env;
}

Result<LoadedSettings> ReadSettings(const std::string& path, bool must_exist, const Environment& env,
                                    const std::string& default_dispatch_dir, const std::string& cwd) {
  LoadedSettings out;
  out.settings.DispatchDir = default_dispatch_dir;
  if (path.empty()) return ApplyEnvironment(std::move(out), env, cwd);
  const fs::path file = fs::u8path(path);
  // A file named without a folder ("--config vantrel.ini") is in |cwd|.
  const std::string folder = file.parent_path().string();
  const std::string base = folder.empty() ? cwd : Anchor(folder, cwd);

  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  // A file in a folder this user may not enter cannot be told from a missing one by looking:
  // the reason says which it is.
  if (!exists && ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    return Error(ErrorCode::kIo, "cannot read the settings file " + path + ": " + ec.message());
  if (exists) {
    if (fs::is_directory(file, ec))
      return Error(ErrorCode::kInvalidInput, "the settings file " + path + " is a folder");
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      const int why = errno;
      return Error(ErrorCode::kIo, "cannot read the settings file " + path +
                                       (why != 0 ? ": " + std::generic_category().message(why) : ""));
    }
    out.file_found = true;
    bool in_section = false;
    bool saw_section = false;  // the [Vantrel] section
    bool saw_header = false;   // any section
    int first_stray_line = 0;  // a setting before any section header
    bool any_setting = false;
    bool holds_secret = false;
    std::map<std::string, int> set_on;  // the line each setting was last set on
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string where = path + ":" + IntText(number);
      // Windows editors may save as UTF-16, whose every other byte is NUL: no line of it would
      // read, and the file would seem to have no section at all.
      if (number == 1 && (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF") ||
                          (line.size() >= 2 && (line[0] == '\0' || line[1] == '\0'))))
        return Error(ErrorCode::kInvalidInput,
                     "the settings file " + path + " is not UTF-8 text (UTF-16?): save it as UTF-8");
      // A NUL would cut a folder or a password short where the system reads it.
      if (line.find('\0') != std::string::npos)
        return Error(ErrorCode::kInvalidInput, where + ": the line holds a NUL character");
      std::string text = Trim(line);
      if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text = Trim(text.substr(3));
      if (text.empty() || text[0] == ';' || text[0] == '#') continue;
      if (text.front() == '[') {
        // A comment may follow the section name.
        const auto close = text.find(']');
        const std::string after = close == std::string::npos ? "" : Trim(text.substr(close + 1));
        if (close == std::string::npos || (!after.empty() && after[0] != ';' && after[0] != '#'))
          return Error(ErrorCode::kInvalidInput, where + ": unclosed section name");
        in_section = SameKey(Trim(text.substr(1, close - 1)), "Vantrel");
        saw_section = saw_section || in_section;
        saw_header = true;
        continue;
      }
      any_setting = true;
      if (!in_section) {
        if (!saw_header && first_stray_line == 0) first_stray_line = number;
        // Not used, but a password there is as readable as one in the section.
        if (const auto eq = text.find('='); eq != std::string::npos) {
          const SettingKey* key = FindKey(Trim(text.substr(0, eq)));
          if (key != nullptr && key->secret && !Trim(text.substr(eq + 1)).empty()) holds_secret = true;
        }
        continue;
      }
      const auto eq = text.find('=');
      if (eq == std::string::npos)
        return Error(ErrorCode::kInvalidInput, where + ": expected KEY = VALUE");
      const std::string name = Trim(text.substr(0, eq));
      std::string value = Trim(text.substr(eq + 1));
      if (!value.empty() && value.front() == '"') {
        if (value.size() < 2 || value.back() != '"')
          return Error(ErrorCode::kInvalidInput,
                       where + ": the value of " + ShownName(name) + " has no closing double quote");
        value = value.substr(1, value.size() - 2);
      }
      const SettingKey* key = FindKey(name);
      if (key == nullptr) {
        out.warnings.push_back(where + UnknownKeyWarning(name));
        continue;
      }
      if (key->secret && !value.empty()) holds_secret = true;
      // Easily missed when a line is added below the example's own: only the later counts.
      if (const auto [it, first] = set_on.try_emplace(key->name, number); !first) {
        out.warnings.push_back(where + ": " + key->name + " is set again (also on line " + IntText(it->second) +
                               "); this later value is the one used");
        it->second = number;
      }
      VANTREL_RETURN_IF_ERROR(SetValue(out.settings, key->name, value, base, where));
    }
    if (in.bad()) return Error(ErrorCode::kIo, "cannot read the settings file " + path);
    out.section_found = saw_section;
    if (!saw_section && any_setting) {
      out.warnings.push_back("the settings file " + path +
                             " has no [Vantrel] section: none of its settings are used");
    } else if (first_stray_line != 0) {
      out.warnings.push_back(path + ":" + IntText(first_stray_line) +
                             ": settings before the first section are ignored: put them under [Vantrel]");
    }
    if (holds_secret) {
      if (const auto readers = workstation::OtherReaders(path))
        out.warnings.push_back("the settings file " + path + " holds a password and " + *readers);
    }
  } else if (must_exist) {
    return Error(ErrorCode::kNotFound, "settings file not found: " + path);
  }
  return ApplyEnvironment(std::move(out), env, cwd);
}

}  // namespace vantrel::app
