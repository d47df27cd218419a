// The MapTech import command: the keys that open Terrain Navigator's import dialog for the kind
// of file posted, by the import file's extension and the import style of the MapTech option.
//
//   extension   "PROimport"   "Stdimport"
//   .mxf        %fmm          %mi          markers
//   .rxf        %fmr          %ri          routes
//   .txf        %fmt          %ti          tracks
//
// The extension is the file name's: a full stop in a folder name (/home/op/.local/...) says
// nothing about the file. Any other extension or style leaves the command as it was.
#include <array>

#include "common/procedure_markers.h"
#include "common/error.h"
#include "common/text.h"
#include "posting/posting.h"
#include "window/context.h"

namespace pinplot {

namespace {

struct ImportCommand {
  const char* extension;
  const char* proCommand;
  const char* stdCommand;
};

constexpr std::array<ImportCommand, 3> kImportCommands = {{
    {".mxf", "%fmm", "%mi"},
    {".rxf", "%fmr", "%ri"},
    {".txf", "%fmt", "%ti"},
}};

void setImportCommand(MainWindowState& s) {
  const std::string extension = importFileExtension(s.importpathmaptech);
  // A file name without a full stop has no extension to compare: the step fails.
  if (extension.empty()) throw PinplotError(kInvalidCall);
  for (const ImportCommand& entry : kImportCommands) {
    if (!iequals(extension, entry.extension)) continue;
    if (iequals(s.importstyle, "PROimport")) s.importcommand = entry.proCommand;
    if (iequals(s.importstyle, "Stdimport")) s.importcommand = entry.stdCommand;
  }
}

}  // namespace

std::string importFileExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

void checkimportfilename(Context& ctx) {
  MainWindowState& s = ctx.state;
  ctx.errors.step(kCheckImportMarker, [&] { s.PGMmessage.setText("CheckingImportFilename"); });
  if (s.importpathmaptech.empty()) return;
  ctx.errors.step(kCheckImportMarker, [&] { setImportCommand(s); });
}

}  // namespace pinplot
