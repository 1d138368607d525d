#include "app/settings_file.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/number_text.h"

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

bool SameKey(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// Folder-like values given relative to |base| become absolute.
std::string Anchor(const std::string& value, const std::string& base) {
  if (value.empty() || fs::u8path(value).is_absolute()) return value;
  return (fs::u8path(base) / fs::u8path(value)).lexically_normal().string();
}

Status SetValue(shell::Settings& s, const std::string& key, const std::string& value,
                const std::string& base, const std::string& where) {
  auto number = [&](int& field, int low, int high) -> Status {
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
  else if (key == "FeedHost") s.FeedHost = value;
  else if (key == "FeedMapUser") s.FeedMapUser = value;
  else if (key == "FeedMapPass") s.FeedMapPass = value;
  else if (key == "FeedSiteUser") s.FeedSiteUser = value;
  else if (key == "FeedSitePass") s.FeedSitePass = value;
  else if (key == "PublicSiteAddress") s.PublicSiteAddress = value;
  else if (key == "MapServiceAddress") s.MapServiceAddress = value;
  else if (key == "PasswordShift") return number(s.PasswordShift, -255, 255);
  else if (key == "WorkDir") s.WorkDir = Anchor(value, base);
  else if (key == "GeneralDateFormat") s.GeneralDateFormat = value;
  else if (key == "CaFile") s.CaFile = Anchor(value, base);
  else if (key == "ConnectTimeout") return number(s.ConnectTimeout, 1, 3600);
  else if (key == "ReplyTimeout") return number(s.ReplyTimeout, 1, 3600);
  else if (key == "StallTimeout") return number(s.StallTimeout, 1, 3600);
  else if (key == "SessionTimeout") return number(s.SessionTimeout, 1, 86400);
  return Status::Ok();
}

const SettingKey* FindKey(const std::string& name) {
  for (const SettingKey& k : SettingKeys())
    if (SameKey(k.name, name)) return &k;
  return nullptr;
}

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> kKeys = {
      {"DispatchDir", false, "the program's own folder"},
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
  };
  return kKeys;
}

std::string EnvName(const std::string& key) { return "VANTREL_" + Upper(key); }

Result<LoadedSettings> ReadSettings(const std::string& path, bool must_exist, const Environment& env,
                                    const std::string& program_dir, const std::string& cwd) {
  LoadedSettings out;
  out.settings.DispatchDir = program_dir;
  const fs::path file = fs::u8path(path);
  const std::string base = Anchor(file.parent_path().string(), cwd);

  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error(ErrorCode::kIo, "cannot read the settings file " + path);
    out.file_found = true;
    bool in_section = false;
    bool holds_secret = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string where = path + ":" + IntText(number);
      std::string text = Trim(line);
      if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text = Trim(text.substr(3));
      if (text.empty() || text[0] == ';' || text[0] == '#') continue;
      if (text.front() == '[') {
        if (text.back() != ']') return Error(ErrorCode::kInvalidInput, where + ": unclosed section name");
        in_section = SameKey(Trim(text.substr(1, text.size() - 2)), "Vantrel");
        continue;
      }
      if (!in_section) continue;
      const auto eq = text.find('=');
      if (eq == std::string::npos)
        return Error(ErrorCode::kInvalidInput, where + ": expected KEY = VALUE");
      const std::string name = Trim(text.substr(0, eq));
      std::string value = Trim(text.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      const SettingKey* key = FindKey(name);
      if (key == nullptr) {
        out.warnings.push_back(where + ": unknown setting \"" + name + "\" ignored");
        continue;
      }
      if (key->secret && !value.empty()) holds_secret = true;
      VANTREL_RETURN_IF_ERROR(SetValue(out.settings, key->name, value, base, where));
    }
    const auto perms = fs::status(file, ec).permissions();
    if (holds_secret && !ec &&
        (perms & (fs::perms::group_read | fs::perms::others_read)) != fs::perms::none)
      out.warnings.push_back("the settings file " + path +
                             " holds a password and can be read by other users (chmod 600 it)");
  } else if (must_exist) {
    return Error(ErrorCode::kNotFound, "settings file not found: " + path);
  }

  for (const SettingKey& key : SettingKeys()) {
    auto it = env.find(EnvName(key.name));
    if (it == env.end()) continue;
    VANTREL_RETURN_IF_ERROR(SetValue(out.settings, key.name, it->second, cwd, it->first));
  }
  return out;
}

}  // namespace vantrel::app
