// korvex-sample: writes a sample dispatch database, or the tables of a JSON file.

#include <cstdio>
#include <string>
#include <vector>

#include "common/visible_text.h"
#include "korvex_sample/sample_database.h"
#include "korvex_sample/sample_options.h"
#include "platform/workstation/system_clock.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  vantrel::Result<korvex_sample::SampleOptions> options = korvex_sample::ParseSampleOptions(args);
  if (!options.ok()) {
    // Messages quote options, paths and JSON keys: a terminal is not steered by them.
    std::fprintf(stderr, "korvex-sample: %s\n", vantrel::VisibleText(options.status().message()).c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(korvex_sample::SampleUsage().c_str(), stdout);
    return 0;
  }
  // The only place the generator looks at the clock, and only when asked to.
  if (options->today_now) options->today = vantrel::workstation::SystemClock().Now().DateOnly();
  const vantrel::Status status = korvex_sample::WriteSample(*options);
  if (!status.ok()) {
    std::fprintf(stderr, "korvex-sample: %s\n", vantrel::VisibleText(status.message()).c_str());
    return 1;
  }
  return 0;
}
