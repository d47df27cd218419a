// Downloaded files, and a new updater put in place, go into their folder whole or not at all: the
// bytes are written to a temporary file beside the target, which then takes the target's place in
// one step. A shorter new file so leaves nothing of a longer old one, and a failed write leaves
// the target as it was.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

class WorkDir;

// Stores `bytes` as the file `name` of the directory. A replaced file keeps its permissions, so a
// program stays a program; a new file that is a program (an ELF image or a "#!" script) may be
// executed by whoever may read it. Throws PinplotError when the file cannot be written.
void storeFile(const WorkDir& dir, const std::string& name, std::string_view bytes);

}  // namespace pinplot
