#pragma once
// The real dispatch database: the Jet file read with the program's own reader into an
// in-memory SQLite database, one per open. See dispatch_db.h for the contract.
//
// Open reads the whole file into memory, so one open sees one state of the file whatever
// the dispatch product writes meanwhile. The password check is the engine's: the setting
// must match the password stored in the file's header, and an open without a password
// succeeds only when the file has none. Each table is loaded the first time a statement
// names it.

#include <memory>

#include "common/dispatch_db.h"

namespace vantrel {

std::unique_ptr<DispatchDb> MakeJetDispatchDb(DispatchDbOptions options);

}  // namespace vantrel
