// Any bytes from the radio or the server: fed in chunks through the serial and the telnet
// paths and as a KISS TNC's stream, every complete line (and every UI frame's monitor line)
// classified and decoded, and what decodes carried through the pipeline into the data files.
// Nothing may crash, hang or read outside its text.
//
// Each input starts from a world as built: a new window state, memos, units, idle devices and an
// empty working directory, with the intake's and tracking's handlers installed as the program
// installs them; so a finding depends on its own input only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "intake/kiss_intake.h"
#include "intake/line_intake.h"
#include "support/test_world.h"
#include "tracking/tracking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pinplot::testing::TestWorld world;
  pinplot::Context& ctx = world.ctx;
  pinplot::installIntakeHandlers(ctx);
  pinplot::installTrackingHandlers(ctx);
  world.serial.open(1, "9600,n,8,1");
  // The first byte chooses the chunk size, so lines are split at every place in some run.
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::string bytes(reinterpret_cast<const char*>(data + at), std::min(chunk, size - at));
    world.serial.feed(bytes);
    pinplot::MSComm1_OnComm(ctx, pinplot::kComEvReceive);
    world.telnet.feed(bytes);
    pinplot::Winsock1_DataArrival(ctx);
    world.kiss.deliver(bytes, false);
    pinplot::kissPass(ctx, pinplot::KissLink::Tcp);
    world.pump.runPending();
  }
  return 0;
}
