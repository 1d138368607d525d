#pragma once
// The made-up dispatch database of korvex-sample: a centre with its settings, incidents
// over the last three years up to a given day, resources at stations and on incidents,
// lightning strikes of the last days and the workstations' access log, in the fourteen
// tables the publisher reads.

#include "common/status.h"
#include "jet_writer/jet_writer.h"
#include "korvex_sample/sample_options.h"

namespace korvex_sample {

// The database for |options| (seed, sizes, today, passwords, Param overrides); |options.today|
// must already hold the day to use (today_now is not looked at). The same options give the
// same database.
jet_writer::Database BuildSampleDatabase(const SampleOptions& options);

// What korvex-sample does after parsing: the JSON file of options.from, or the made-up
// database, written to options.out; beside the made-up database also its background
// picture KXback.gif. Nothing is written on an error.
vantrel::Status WriteSample(const SampleOptions& options);

}  // namespace korvex_sample
