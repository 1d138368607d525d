/*
 * Closes the old database before moving StateId to a new generation.
 */
#include "app/reloadable_parts.h"

namespace vantrel::app {

void ReloadableDb::Replace(std::unique_ptr<DispatchDb> db) {
  db_->Close();
  db_ = std::move(db);
  ++generation_;
}

}  // namespace vantrel::app
