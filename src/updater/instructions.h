// The update instructions file "pinfetchinstructions.txt": plain text, one instruction per line.
// A line ends at CR LF or at a lone CR; a lone LF is part of the line. Each line is classified by
// its beginning, letter case kept, in this order:
//
//   MSG Pinplot 2.22.0 is ready          message: the window's label shows "UPDATE MESSAGE: " + line
//   http://update.example/pinplot        the URL of the next download (also "https://...")
//   STOPMSG Close your map program first  question with OK and Cancel; Cancel stops the file
//   ;PINPLOT VERSION:22200               comment (this one carries the posted version for pinplot)
//   ;SHA256 9f86d0...0a08 pinplot        comment that pins the SHA-256 of a file line's download
//   (empty line)                         skipped
//   pinplot                              anything else: a file name, downloaded from the URL above
//
// Every file line needs its own "http" line before it: the URL is used up by the download.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/update_names.h"

namespace pinfetch {

using pinplot::kCheckOnlyArgument;
using pinplot::kInstructionsFileName;
using pinplot::kVersionPrefix;
inline constexpr const char* kMessageLabelPrefix = "UPDATE MESSAGE: ";

enum class LineKind { Message, Url, Question, Comment, Empty, FileName };

LineKind classifyLine(std::string_view line);

// The file's lines: split at CR LF and at a lone CR, line ends dropped. A last line without a line
// end counts; an empty text has no lines.
std::vector<std::string> instructionLines(std::string_view text);

}  // namespace pinfetch
