#pragma once
// The map documents as the update cycle sees them. The real writers are
// GoogleEarth::EarthWriters.

#include <cstdint>
#include <string>

#include "common/status.h"

namespace vantrel {

class MapWriters {
 public:
  virtual ~MapWriters() = default;
  // The network-link file in the program folder; the cycle calls it once per run.
  virtual Status WriteNetworkLink() = 0;
  // The local map document with resources, and the incident map document (mode 2 in the
  // update cycle).
  virtual Status BuildEarthLocal(std::int16_t mode) = 0;
  virtual Status BuildEarthFile(std::int16_t mode) = 0;
  // File name (in the program folder) of the incident map document that BuildEarthFile left;
  // empty when there is none to upload.
  virtual std::string MapFileName() const = 0;
  // The public base address of the map-feed server (the parameter QNMSvr) for the menu's
  // map link; empty until a map document has been built in this run.
  virtual std::string MapServerBase() const { return {}; }
};

}  // namespace vantrel
