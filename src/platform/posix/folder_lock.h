// One running program per working folder: two writing the same data files interleave their
// records. The lock is an advisory lock (flock) on "pinplot.lock" in the folder, held for the
// process's life and dropped by the system when the process ends however it ends, so a crash
// never leaves a stale lock behind. The file holds the holder's process id for the refusal:
//
//   pinplot.lock   "12345\n"      the process id of the program that holds the folder
#pragma once

#include <filesystem>
#include <string>

namespace pinplot {

inline constexpr const char* kFolderLockName = "pinplot.lock";

class FolderLock {
 public:
  // Tries to take the folder; held() tells whether it was taken.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0 && held_; }
  // Why the folder was not taken: "already running in this folder (process 12345)", or the
  // system's reason when the lock file cannot be opened.
  const std::string& refusal() const { return refusal_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string refusal_;
};

}  // namespace pinplot
