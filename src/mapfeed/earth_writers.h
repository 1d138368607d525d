#pragma once
// The map writers as the update cycle calls them (MapWriters).

#include <cstdint>
#include <string>

#include "mapfeed/document_memo.h"
#include "mapfeed/google_earth.h"
#include "mapfeed/section_memo.h"
#include "seams/map_writers.h"

namespace GoogleEarth {

class EarthWriters : public vantrel::MapWriters {
 public:
  explicit EarthWriters(MapPlace place) : place_(std::move(place)) {}

  vantrel::Status WriteNetworkLink() override;
  vantrel::Status BuildEarthLocal(std::int16_t mode) override;
  vantrel::Status BuildEarthFile(std::int16_t mode) override;
  // The incident map document of the last BuildEarthFile; empty when it failed, so a stale
  // or missing document is never uploaded.
  std::string MapFileName() const override { return upload_; }
  std::string MapServerBase() const override { return shared_.MapServerBase; }

  // The settings read again (SIGHUP); called only while no cycle runs.
  void Reconfigure(std::string app_dir, std::string map_service_address,
                   std::string general_date_pattern) {
    place_.AppDir = std::move(app_dir);
    place_.MapServiceAddress = std::move(map_service_address);
    place_.GeneralDatePattern = std::move(general_date_pattern);
  }

 private:
  // What document |kind| built with |mode| is made from, with the database open.
  std::string Source(DocumentMemo::Kind kind, std::int16_t mode);

  MapPlace place_;
  MapShared shared_;
  SectionMemo sections_;  // from the local document to the incident map of one cycle
  DocumentMemo documents_;  // from cycle to cycle
  std::string upload_;
};

}  // namespace GoogleEarth
