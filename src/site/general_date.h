#pragma once
// The workstation's general date form ("short date, long time") of the pages: one pattern,
// host.GeneralDatePattern() (the built-in default when it is empty), for every date a page
// shows in that form. The time is left out at midnight, as the general form does.

#include <string>

#include "common/date_time.h"
#include "common/db_value.h"
#include "seams/site_host.h"

namespace vantrel::site {

std::string GeneralDate(const SiteHost& host, const DateTime& t);

// A database value as text, a date in the general date form (see DbValueText).
std::string GeneralText(const SiteHost& host, const DbValue& value);

}  // namespace vantrel::site
