// A temporary file for a file about to be written whole: made beside its target (so that a rename
// puts it in place within one file system), under a name no one can foresee, and only ever as a
// new file. A symbolic link or file planted under any name in the folder is never opened, written
// through or replaced.
//
//   target   /home/operator/pinplot/help.txt
//   file     /home/operator/pinplot/.help.txt.Qx3v9KmZ2pLw
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace pinplot {

class TemporaryFile {
 public:
  // Creates the file (O_CREAT|O_EXCL|O_NOFOLLOW) in the target's folder with `mode` (less the
  // umask). Throws PinplotError when none can be made.
  TemporaryFile(const std::string& target, mode_t mode);
  // A second name, random, beside the existing file `existing`: what keeps an old file while a
  // new one takes its place. Throws PinplotError when none can be made.
  static TemporaryFile linkTo(const std::string& existing);
  // A file still held is closed and removed.
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  int descriptor() const { return fd_; }
  // Appends the bytes; throws PinplotError when they cannot be written.
  void write(std::string_view bytes);
  // Closes the file; throws PinplotError when the written bytes did not reach it.
  void close();
  // The file now stands under another name (it was renamed or exchanged): it is no longer removed.
  void release() { path_.clear(); }
  void remove();

 private:
  TemporaryFile() = default;

  std::string path_;
  int fd_ = -1;
};

// A name for a temporary beside `target`, random, for callers that make the entry themselves
// (a hard link): ".<target's name>.<12 random letters and digits>".
std::string randomNameBeside(const std::string& target);

}  // namespace pinplot
