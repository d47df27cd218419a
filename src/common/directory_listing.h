// The names in one directory, kept up to date by the kernel's change notices (inotify), so that
// looking up a name regardless of letter case costs no directory scan. Every look-up first takes
// in the notices queued since the last one (one read that usually finds none); a lost notice, the
// directory itself moved or deleted, or no notices to be had (limits reached) fall back to
// scanning the directory, as a look-up without this listing would.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

class DirectoryListing {
 public:
  explicit DirectoryListing(std::string directory);
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  // A name in the directory equal to `leaf` but for letter case (the leaf itself when it is
  // there as written), or nothing.
  std::optional<std::string> findIgnoringCase(std::string_view leaf);

  // The same look-up by reading the directory once, for a directory not worth a listing.
  static std::optional<std::string> scanFor(const std::string& directory, std::string_view leaf);

 private:
  bool watch();               // starts the notices and reads the directory; false when it cannot
  bool takeNotices();         // applies the queued notices; false when the listing is lost
  void forget();              // drops the listing and the notices
  bool stillThere(std::string_view name) const;

  std::string directory_;
  int notices_ = -1;          // the inotify descriptor, -1 while there is none
  bool known_ = false;        // whether `names_` holds the directory's names
  std::multimap<std::string, std::string> names_;  // lower-case name -> name as on disk
};

}  // namespace pinplot
