/*
 * Answers look-ups that ignore letter case from a map of the directory's names, which inotify
 * notices keep current. A look-up applies the queued notices first and drops the listing if they
 * report it lost; without a listing it tries to build one, and reads the directory itself if that
 * fails. The descriptor and the map are dropped together. Look-ups change both without a lock, so
 * callers on several threads must take turns.
 */
#include "common/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/text.h"

namespace pinplot {

namespace {

constexpr std::uint32_t kNamesChanged = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t kListingLost = IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// The visitor returns false to stop early, which still counts as success. The name points into the
// directory entry, so a visitor that keeps it must copy it.
template <class Visit>
bool forEachEntry(const std::string& directory, Visit&& visit) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!visit(name)) break;
  }
  ::closedir(dir);
  return true;
}

}  // namespace

DirectoryListing::DirectoryListing(std::string directory) : directory_(std::move(directory)) {}

DirectoryListing::~DirectoryListing() { forget(); }

std::optional<std::string> DirectoryListing::findIgnoringCase(std::string_view leaf) {
  if (known_ && !takeNotices()) forget();
  if (!known_ && !watch()) return scanFor(directory_, leaf);
  // Names differing only in case share a key: `Map.txt` and `MAP.txt` both sit under `map.txt`.
  // Asking for `MAP.txt` returns that spelling; asking for `map.TXT` returns whichever was entered
  // first.
  const auto [first, last] = names_.equal_range(lower(leaf));
  for (auto it = first; it != last; ++it) {
    if (it->second == leaf) return it->second;
  }
  if (first == last) return std::nullopt;
  return first->second;
}

bool DirectoryListing::watch() {
  forget();
  notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notices_ < 0) return false;
  // The watch starts before the scan: a change during the scan is also among the notices, and
  // taking it in again leaves the same names.
  if (::inotify_add_watch(notices_, directory_.c_str(), kNamesChanged | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    forget();
    return false;
  }
  const bool read = forEachEntry(directory_, [this](std::string_view name) {
    names_.emplace(lower(name), std::string(name));
    return true;
  });
  if (!read) {
    forget();
    return false;
  }
  known_ = true;
  return takeNotices();
}

bool DirectoryListing::takeNotices() {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(notices_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor is non-blocking, so EAGAIN means the queue is drained and the names are
    // current.
    if (n < 0) return errno == EAGAIN;
    if (n == 0) return false;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // `len` counts the name with its zero padding: strnlen drops the padding, while the step to
      // the next record must include it.
      const std::string_view name(buffer + at + sizeof event, ::strnlen(buffer + at + sizeof event, event.len));
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & kListingLost) return false;
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        const std::string folded = lower(name);
        const auto [first, last] = names_.equal_range(folded);
        // The multimap would accept a second copy, and a later removal erases just one, leaving a
        // name that is gone.
        bool listed = false;
        for (auto it = first; it != last && !listed; ++it) listed = it->second == name;
        if (!listed) names_.emplace(folded, std::string(name));
      } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) && !stillThere(name)) {
        // A name that left may be back already, or never have gone: two files that swap places
        // in one step each leave their names with a notice, and both names stay.
        const auto [first, last] = names_.equal_range(lower(name));
        for (auto it = first; it != last; ++it) {
          if (it->second == name) {
            names_.erase(it);
            break;
          }
        }
      }
    }
  }
}

bool DirectoryListing::stillThere(std::string_view name) const {
  std::string path = directory_;
  path += '/';
  path += name;
  struct stat st {};
  // Links are not followed, so a dangling symbolic link still counts as a name in the directory.
  return ::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void DirectoryListing::forget() {
  if (notices_ >= 0) ::close(notices_);
  notices_ = -1;
  known_ = false;
  names_.clear();
}

std::optional<std::string> DirectoryListing::scanFor(const std::string& directory, std::string_view leaf) {
  std::optional<std::string> found;
  forEachEntry(directory, [&](std::string_view name) {
    if (!iequals(name, leaf)) return true;
    found = std::string(name);
    return false;
  });
  return found;
}

}  // namespace pinplot
