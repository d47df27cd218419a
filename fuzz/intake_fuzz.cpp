// Any bytes from the radio or the server: fed in chunks through the serial and the telnet
// paths, every complete line classified and decoded. Nothing may crash, hang or read outside
// its text.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "intake/line_intake.h"
#include "support/test_world.h"

namespace {

// Every file the input wrote, removed, so that the next input starts from an empty working
// directory (a finding then depends on its own input only, and no file grows run after run).
// The writers make no subdirectories.
void emptyWorkingDirectory(const std::string& root) {
  DIR* dir = ::opendir(root.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") ::unlink((root + "/" + name).c_str());
  }
  ::closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One working directory for the whole run; a fresh window state for every input.
  static pinplot::testing::TestWorld world;
  auto state = std::make_unique<pinplot::MainWindowState>();
  pinplot::Context ctx = world.over(*state);
  pinplot::installIntakeHandlers(ctx);
  world.serial.received.clear();
  world.telnet.received.clear();
  world.serial.open(1, "9600,n,8,1");
  // The first byte chooses the chunk size, so lines are split at every place in some run.
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::string bytes(reinterpret_cast<const char*>(data + at), std::min(chunk, size - at));
    world.serial.feed(bytes);
    pinplot::MSComm1_OnComm(ctx, pinplot::kComEvReceive);
    world.telnet.feed(bytes);
    pinplot::Winsock1_DataArrival(ctx);
    world.pump.runPending();
  }
  // What the fakes recorded belongs to this input only.
  world.pump.posted.clear();
  world.dialogs.shown.clear();
  world.serial.written.clear();
  world.telnet.sent.clear();
  emptyWorkingDirectory(world.root.string());
  return 0;
}
