// Downloaded files, and a new updater put in place, go into their folder whole or not at all: the
// bytes are written to a temporary file beside the target, which then takes the target's place in
// one step. A shorter new file so leaves nothing of a longer old one, and a failed write leaves
// the target as it was.
#pragma once

#include <list>
#include <string>
#include <string_view>

#include "common/temporary_file.h"

namespace pinplot {

class WorkDir;

// Stores `bytes` as the file `name` of the directory. A replaced file keeps its permissions, so a
// program stays a program; a new file that is a program (an ELF image or a "#!" script) may be
// executed by whoever may read it. Throws PinplotError when the file cannot be written.
void storeFile(const WorkDir& dir, const std::string& name, std::string_view bytes);

// Several files that go into the directory together: each is written first into a private
// temporary beside its target, and only when all are complete are they put in place, each with
// the permissions storeFile gives. Either every file is then in place or, after a failure, every
// target is as it was. Temporaries not put in place are removed.
class StagedFiles {
 public:
  explicit StagedFiles(const WorkDir& dir) : dir_(dir) {}

  // A new temporary for the file `name` (a later one of the same name replaces an earlier one).
  // Throws PinplotError when the file cannot be written there (a directory has the name).
  TemporaryFile& add(const std::string& name);
  // Puts every file in place; throws PinplotError after undoing what was done.
  void putAllInPlace();
  void discardAll() { files_.clear(); }
  bool empty() const { return files_.empty(); }

 private:
  struct Staged {
    std::string target;
    TemporaryFile file;
  };
  struct Placed;

  void putInPlace(Staged& staged, std::list<Placed>& placed);
  static void undo(std::list<Placed>& placed);

  const WorkDir& dir_;
  std::list<Staged> files_;
};

}  // namespace pinplot
