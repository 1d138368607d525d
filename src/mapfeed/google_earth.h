#pragma once
// GoogleEarth: the map documents in KML 2.2 for Google Earth, written into the program
// folder from the dispatch database.
//
//   Korvex_<code>.kml        the incident map: open incidents, stations, lightning strikes;
//                            the update cycle uploads it to the feed server's map account
//   Korvex_Local_<code>.kml  the same with the centre's resources; stays on the workstation
//   Korvex.kml               the network link that makes Google Earth on the workstation
//                            reload the local document every 30 seconds
//
// <code> is the centre code of the site's file prefix: the parameter CenterID, else UnitID.
//
// Each routine opens the dispatch database at its start and closes it before it returns.
// A document is written beside its target and renamed into place when complete, so a
// reader never sees half of one; when any step fails (the database cannot be opened, a
// query is refused, the file cannot be written, the centre code cannot be part of a file
// name) the previous document stays as it was and the Status says what failed.

#include <cstdint>
#include <string>

#include "common/status.h"
#include "seams/clock.h"
#include "seams/dispatch_db.h"
#include "seams/file_system.h"

namespace GoogleEarth {

class SectionMemo;

// What the map writers work with. All references outlive the calls.
struct MapPlace {
  vantrel::DispatchDb& db;
  const vantrel::Clock& clock;
  // The program folder (Korvex.mdb's folder), where the documents are written; no trailing
  // separator.
  std::string AppDir;
  // Scheme and host of the public map service, for the icon addresses.
  std::string MapServiceAddress;
  // Pattern of the general date form of the lightning dates (empty: the built-in one).
  std::string GeneralDatePattern;
  // Where the documents are written.
  vantrel::FileSystem& files;
};

// Values the builders leave for the rest of the program.
struct MapShared {
  // File name (no folder) of the document the last build wrote or was writing.
  std::string MapFileName;
  // The parameter QNMSvr: the public base address of the map-feed server, for the menu
  // page's incident-map link. Only set once a build has read it.
  std::string MapServerBase;
  // The ContentHash of the document the last build finished writing.
  std::uint64_t MapContent = 0;
};

// Writes Korvex.kml: a folder with one network link to the local map document.
vantrel::Status WriteNetworkLink(const MapPlace& place);

// The incident map document. |selection| 1: incidents of the last four days (from midnight
// four days before today); 2: open incidents (status 1); any other value: every incident
// with a status above -1. Sets both values of |shared|.
// With |sections|, the incident and lightning sections are taken from it when it holds them
// made from the same inputs, and kept in it when it keeps (SectionMemo).
vantrel::Status BuildEarthFile(const MapPlace& place, std::int16_t selection, MapShared& shared,
                               SectionMemo* sections = nullptr);

// The local map document: the incident map document with the resources added (their
// selection is not filtered by |selection|, which acts on the incidents only). Sets both
// values of |shared|.
vantrel::Status BuildEarthLocal(const MapPlace& place, std::int16_t selection, MapShared& shared,
                                SectionMemo* sections = nullptr);

}  // namespace GoogleEarth
