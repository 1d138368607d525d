#include "mapfeed/earth_writers.h"

namespace GoogleEarth {

vantrel::Status EarthWriters::WriteNetworkLink() { return GoogleEarth::WriteNetworkLink(place_); }

// The cycle builds the local document first and the incident map second: the first keeps
// its incident and lightning sections, the second takes them, and nothing is held into the
// next cycle, which may load a new state of the database beside it.
vantrel::Status EarthWriters::BuildEarthLocal(std::int16_t mode) {
  sections_.Clear();
  sections_.Keep(true);
  return GoogleEarth::BuildEarthLocal(place_, mode, shared_, &sections_);
}

vantrel::Status EarthWriters::BuildEarthFile(std::int16_t mode) {
  upload_.clear();
  sections_.Keep(false);
  vantrel::Status built = GoogleEarth::BuildEarthFile(place_, mode, shared_, &sections_);
  sections_.Clear();
  if (built.ok()) upload_ = shared_.MapFileName;
  return built;
}

}  // namespace GoogleEarth
