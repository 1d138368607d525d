#pragma once
// The whole file in memory: page 0 header, page 1 global usage map, page 2 the catalog's
// definition, then per table its definition pages, one page of usage maps and its data
// pages, long-value pages wherever they were needed, and the catalog's own pages last.

#include "common/status.h"
#include "jet_writer/jet_writer.h"
#include "jet_writer/page_store.h"

namespace jet_writer {

// |db| must have passed Validate(). Fails when a row is too long for a page.
vantrel::Result<PageStore> BuildDatabase(const Database& db);

}  // namespace jet_writer
