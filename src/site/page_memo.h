#pragma once
// The table pages of earlier cycles, remembered by what they were made from, so that a page
// due again when nothing it is made from has changed is made from its own previous file in
// the working folder: the same bytes with a fresh "Prepared" line, without its statements
// and look-ups running again.
//
// A table page is made from the state of the database the session reached (StateId: a new
// state of the file, or settings read anew, is another), the day of the clock (the recent
// and the type pages count back whole days from it), the form's settings and months, the
// host's date pattern, month names and addresses, and the page's name and title. The time
// of day reaches only the stamp line. A builder that comes to read anything else must add
// it to PageSource. The map server's address (MapServerBase) is left out: no table page
// shows it, and the table pages are built while the map documents that tell it are.
//
// Only a page's file identity and the ContentHash of its bytes are kept, never the bytes:
// the new page is made while the old file is read, and kept only when every byte read was
// the one written. A file that is gone or no longer as it was written is built anew.

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "common/status.h"
#include "seams/file_system.h"
#include "seams/site_host.h"
#include "site/save_array.h"

namespace vantrel::site {

// Slots built at once on threads of their own share one memo: each page is one slot's.
class PageMemo {
 public:
  // Writes page |name| titled |title| from its previous file when that file was written
  // from |made_from| and is still as it was then. False when it was not, or a read or a
  // write failed: nothing was written, nothing is known of the page any more, and the
  // caller builds it. An empty |made_from| never matches.
  bool Rewrite(SiteHost& host, const std::string& name, const std::string& title,
               const std::string& made_from);
  // Page |name| was just written whole from |made_from|, as |saved| says.
  void Keep(SiteHost& host, const std::string& name, std::string made_from, SavedPage saved);
  // Page |name| was not written whole.
  void Forget(const std::string& name) {
    const std::lock_guard<std::mutex> hold(lock_);
    pages_.erase(name);
  }

 private:
  struct Kept {
    std::string made_from;
    SavedPage saved;
    FileIdentity identity;
  };
  std::mutex lock_;  // of |pages_|
  std::map<std::string, Kept> pages_;
};

// What table page |name| titled |title| is made from now (see above); empty when the
// database has reached no known state.
std::string PageSource(SiteHost& host, const std::string& name, const std::string& title);

// Table page |name|: made from its previous file when |memo| has it from the same inputs,
// else built into the grid by |build| and written as it fills (TablePageWriter), and then
// kept in |memo|. A null |memo| always builds. The caller uploads it.
Status WriteTablePage(SiteHost& host, PageMemo* memo, const std::string& name,
                      const std::string& title, const std::function<Status()>& build);

}  // namespace vantrel::site
