#include "mapfeed/map_file.h"

#include <filesystem>

#include "mapfeed/section_memo.h"
#include "site/site_file_name.h"

namespace GoogleEarth {

std::string MapPath(const std::string& folder, const std::string& name) {
  constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
  if (folder.empty() || folder.back() == kSeparator) return folder + name;
  return folder + kSeparator + name;
}

MapFile::MapFile(vantrel::FileSystem& files) : file_("map document", files) {}

vantrel::Status MapFile::Open(const std::string& folder, const std::string& name) {
  failed_ = vantrel::Status::Ok();
  return file_.Open(vantrel::site::SitePath(MapPath(folder, name)));
}

void MapFile::Line(int blanks, std::string_view text) {
  if (!failed_.ok()) return;
  line_.assign(static_cast<std::size_t>(blanks), ' ');
  line_ += text;
  line_ += "\r\n";
  failed_ = file_.Write(line_);
  if (record_) record_->Append(line_);
}

void MapFile::Lines(std::string_view lines) {
  if (!failed_.ok()) return;
  failed_ = file_.Write(lines);
  if (record_) record_->Append(lines);
}

vantrel::Status MapFile::Close() {
  if (!failed_.ok()) {
    file_.Abandon();
    return failed_;
  }
  return file_.Close();
}

}  // namespace GoogleEarth
