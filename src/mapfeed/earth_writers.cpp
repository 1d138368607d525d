#include "mapfeed/earth_writers.h"

namespace GoogleEarth {

vantrel::Status EarthWriters::WriteNetworkLink() { return GoogleEarth::WriteNetworkLink(place_); }

vantrel::Status EarthWriters::BuildEarthLocal(std::int16_t mode) {
  return GoogleEarth::BuildEarthLocal(place_, mode, shared_);
}

vantrel::Status EarthWriters::BuildEarthFile(std::int16_t mode) {
  upload_.clear();
  vantrel::Status built = GoogleEarth::BuildEarthFile(place_, mode, shared_);
  // The cycle builds the local document first and this one second; what they shared is
  // not kept into the next cycle, which may load a new state of the database beside it.
  shared_.sections.Clear();
  if (built.ok()) upload_ = shared_.MapFileName;
  return built;
}

}  // namespace GoogleEarth
