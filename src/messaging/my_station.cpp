// The My Station dialog (Configuration menu): this station's callsigns, its path and the sources
// that may transmit, asked one after the other. A blank answer (or Cancel) keeps a value; NONE
// clears the callsigns or switches every source off; DIRECT is the empty path.
//
//   Callsign   "N0CALL-7 N0CALL-9"    transmits as N0CALL-7, answers N0CALL-9 too   (MYCALL)
//   Path       "WIDE1-1,WIDE2-1"                                                  (TXPATH)
//   Transmit   "KISS APRSIS"          TXKISS and TXAPRSIS on, TXTNC off
#include <string>
#include <vector>

#include "common/text.h"
#include "intake/ax25_frame.h"
#include "intake/telnet_client.h"
#include "messaging/messaging.h"
#include "messaging/transmit.h"
#include "platform/dialogs.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kTitle = "PINPLOT - My Station";

// "NONE" stands for no switch on, and mystationmenu_Click compares against that very word, so the
// two must change together. With KISS and APRS-IS on the result is "KISS APRSIS", which
// askSwitches offers as the default answer and can read back unchanged.
std::string switchesText(const MainWindowState& s) {
  std::string text;
  if (s.txkiss) text += "KISS ";
  if (s.txtnc) text += "TNC ";
  if (s.txaprsis) text += "APRSIS ";
  return text.empty() ? "NONE" : trimRightBlanks(text);
}

// Lets ownCallsigns judge the answer through a throwaway state, so the real one stays untouched
// until the answer is accepted. A word it leaves out makes the two counts differ and refuses the
// whole answer. The first callsign must also parse as an AX.25 address.
bool callsignsAcceptable(std::string_view answer) {
  MainWindowState probe;
  probe.mycall = std::string(answer);
  const std::vector<std::string> calls = ownCallsigns(probe);
  std::size_t words = 0;
  for (std::string_view rest = answer; !rest.empty();) {
    const std::size_t end = rest.find_first_of(" ,;");
    // In "N0CALL-7, N0CALL-9" the comma and the blank stand side by side; the empty piece between
    // them gives end 0 and is not counted, so words ends at 2.
    if (end != 0) ++words;
    // npos + 1 wraps to 0, so without this test the last word would be read again for ever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return !calls.empty() && calls.size() == words && parseAx25Address(calls.front()).has_value();
}

void askCallsigns(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = trimBlanks(ctx.platform.dialogs().input(
      "Your callsign and SSID (N0CALL-7), then any other callsigns this station answers to.\r\n"
      "Transmitting needs an amateur radio licence: without a callsign nothing is ever sent.\r\n"
      "Type NONE to remove the callsign.",
      kTitle, s.mycall));
  if (answer.empty()) return;
  if (iequals(answer, "NONE")) {
    s.mycall.clear();
  } else if (callsignsAcceptable(answer)) {
    s.mycall = upper(answer);
  } else {
    s.PGMmessage.setText("My Station: \"" + answer + "\" is no callsign (CALL or CALL-SSID, SSID 0 to 15)");
  }
}

// An empty path is offered as DIRECT, since confirming an empty box means no change. An answer
// that does not parse leaves txpath as it was.
void askPath(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = trimBlanks(ctx.platform.dialogs().input(
      "The path of what this station transmits on the radio (WIDE1-1,WIDE2-1).\r\n"
      "Type DIRECT for none.",
      kTitle, s.txpath.empty() ? "DIRECT" : s.txpath));
  if (answer.empty()) return;
  if (iequals(answer, "DIRECT")) {
    s.txpath.clear();
  } else if (parseAx25Path(answer)) {
    s.txpath = upper(answer);
  } else {
    s.PGMmessage.setText("My Station: \"" + answer + "\" is no path (at most 8 callsigns, comma separated)");
  }
}

void askSwitches(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = upper(trimBlanks(ctx.platform.dialogs().input(
      "Transmit through which sources? Any of KISS (a KISS TNC, com port or TCP), TNC (a text\r\n"
      "TNC on the com port), APRSIS (the APRS-IS server, with a verified login). NONE for none.",
      kTitle, switchesText(s))));
  if (answer.empty()) return;
  // The answer replaces the whole set: KISS typed while TNC was on leaves only KISS. Words that
  // match nothing set nothing, which is how NONE works without a branch of its own.
  s.txkiss = s.txtnc = s.txaprsis = false;
  for (std::string_view rest = answer; !rest.empty();) {
    const std::size_t end = rest.find_first_of(" ,;");
    const std::string_view word = rest.substr(0, end);
    if (word == "KISS") s.txkiss = true;
    if (word == "TNC") s.txtnc = true;
    if (word == "APRSIS" || word == "APRS-IS") s.txaprsis = true;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
}

}  // namespace

// An accepted answer is stored at once, so cancelling a later box does not undo an earlier one.
void mystationmenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  askCallsigns(ctx);
  askPath(ctx);
  askSwitches(ctx);
  sendFilterIfChanged(ctx);  // the group filter names the other callsigns
  const std::string call = ownCallsign(s);
  if (call.empty()) {
    s.PGMmessage.setText("My Station: no callsign, so nothing is transmitted");
    return;
  }
  s.PGMmessage.setText("My Station: " + call + ", path " + (s.txpath.empty() ? "DIRECT" : s.txpath) +
                       ", transmitting through " + (switchesText(s) == "NONE" ? "no source" : switchesText(s)));
}

}  // namespace pinplot
