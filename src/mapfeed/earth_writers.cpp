#include "mapfeed/earth_writers.h"

namespace GoogleEarth {

vantrel::Status EarthWriters::WriteNetworkLink() { return GoogleEarth::WriteNetworkLink(place_); }

std::string EarthWriters::Source(DocumentMemo::Kind kind, std::int16_t mode) {
  const bool opened = place_.db.Open().ok();
  std::string made_from = opened ? DocumentSource(place_, kind, mode) : std::string();
  place_.db.Close();
  return made_from;
}

// A document that would come out the same as its file is left as it is. Otherwise the
// cycle builds the local document first and the incident map second: the first keeps its
// incident and lightning sections, the second takes them, and nothing is held into the next
// cycle, which may load a new state of the database beside it.
vantrel::Status EarthWriters::BuildEarthLocal(std::int16_t mode) {
  sections_.Clear();
  std::string made_from = Source(DocumentMemo::kLocal, mode);
  if (documents_.Unchanged(place_, DocumentMemo::kLocal, made_from, shared_))
    return vantrel::Status::Ok();
  sections_.Keep(true);
  vantrel::Status built = GoogleEarth::BuildEarthLocal(place_, mode, shared_, &sections_);
  if (built.ok())
    documents_.Keep(place_, DocumentMemo::kLocal, std::move(made_from), shared_);
  else
    documents_.Forget(DocumentMemo::kLocal);
  return built;
}

vantrel::Status EarthWriters::BuildEarthFile(std::int16_t mode) {
  upload_.clear();
  std::string made_from = Source(DocumentMemo::kIncidents, mode);
  vantrel::Status built = vantrel::Status::Ok();
  if (!documents_.Unchanged(place_, DocumentMemo::kIncidents, made_from, shared_)) {
    sections_.Keep(false);
    built = GoogleEarth::BuildEarthFile(place_, mode, shared_, &sections_);
    if (built.ok())
      documents_.Keep(place_, DocumentMemo::kIncidents, std::move(made_from), shared_);
    else
      documents_.Forget(DocumentMemo::kIncidents);
  }
  sections_.Clear();
  if (built.ok()) upload_ = shared_.MapFileName;
  return built;
}

}  // namespace GoogleEarth
