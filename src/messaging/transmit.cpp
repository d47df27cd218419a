/*
 * Sends one information field through the sources that are switched on and ready, and reports
 * which of them took it. transmitInformation first makes sure there is a callsign, then lets one
 * Attempt try KISS, the text TNC and APRS-IS in turn; each writes, logs and enters itself in the
 * result, or leaves a reason. The tries are independent, so the same field may go out several
 * ways, and a source that is down holds up no other. Settings are read afresh from the window
 * state on each call.
 */
#include "messaging/transmit.h"

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "intake/ax25_frame.h"
#include "intake/kiss_intake.h"
#include "intake/line_intake.h"
#include "intake/sent_text.h"
#include "intake/telnet_client.h"
#include "platform/kiss_socket.h"
#include "platform/serial_port.h"
#include "platform/telnet_socket.h"
#include "window/context.h"

namespace pinplot {

namespace {

// The monitor form of what goes out: N0CALL-7>APZPNP,WIDE1-1,WIDE2-1:<information>
std::string monitorLine(std::string_view source, std::string_view path, std::string_view information) {
  std::string line = std::string(source) + ">" + kOwnDestination;
  if (!path.empty()) line += "," + std::string(path);
  return line + ":" + std::string(information);
}

void logTransmission(Context& ctx, LineSource source, std::string_view device, const std::string& line) {
  noteInDebugLog(ctx, source, "transmitted: " + line);
  noteSent(ctx, std::string(device), line + "\r\n");
}

// Blanks inside the path go too: "wide1-1, wide2-1" becomes "WIDE1-1,WIDE2-1". The KISS frame, the
// TNC's VIA and the logged line all take the path from here, so they agree.
std::string pathText(const MainWindowState& s) {
  std::string path = upper(trimBlanks(s.txpath));
  path.erase(std::remove(path.begin(), path.end(), ' '), path.end());
  return path;
}

// Returns false and leaves `frame` untouched when the callsign or the path does not parse. That
// can happen with a callsign isSendableAddressee accepts: nine letters pass there, but AX.25 holds
// six characters and an SSID.
bool kissFrameFor(Context& ctx, std::string_view information, std::string& frame) {
  const MainWindowState& s = ctx.state;
  const std::optional<Ax25Address> source = parseAx25Address(ownCallsign(s));
  const std::optional<std::vector<Ax25Address>> path = parseAx25Path(pathText(s));
  if (!source || !path) return false;
  frame = kissDataFrame(ax25UiFrame(*source, Ax25Address{kOwnDestination, 0}, *path, information));
  return true;
}

// Replaces the placeholders in a single pass, so a "%" in the inserted text is not expanded again.
// With the path WIDE1-1, "UNPROTO %D%V" gives "UNPROTO APZPNP VIA WIDE1-1" and a CR. A "%" at the
// very end stays as it is.
std::string expandTncCommand(std::string_view command, const MainWindowState& s, std::string_view information) {
  // Only a command that is exactly "^C" becomes the control byte, and it goes out without the CR
  // that ends the others.
  if (command == "^C") return "\x03";
  const std::string path = pathText(s);
  std::string out;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] != '%' || i + 1 == command.size()) {
      out += command[i];
      continue;
    }
    switch (upperAscii(command[++i])) {
      case 'C': out += ownCallsign(s); break;
      case 'D': out += kOwnDestination; break;
      // The word VIA belongs to the placeholder, so an empty path leaves "UNPROTO APZPNP" with no
      // dangling VIA.
      case 'V': if (!path.empty()) out += " VIA " + path; break;
      case 'L': out += information; break;
      default: out += '%'; out += command[i]; break;
    }
  }
  return out + "\r";
}

// Splits at "|" before expanding, so a "|" in the message text cannot start a new command. An
// empty command between two bars still sends a bare CR; a bar at the end adds nothing.
std::string tncCommandSequence(const MainWindowState& s, std::string_view information) {
  std::string bytes;
  std::string_view commands = s.txtnccommands;
  while (!commands.empty()) {
    const std::size_t bar = commands.find('|');
    bytes += expandTncCommand(commands.substr(0, bar), s, information);
    commands = bar == std::string_view::npos ? std::string_view() : commands.substr(bar + 1);
  }
  return bytes;
}

// A text TNC and APRS-IS both read lines: a CR or LF in the text would end the line early and let
// the rest pass for a line of its own, and ^C would take the TNC out of converse mode. KISS frames
// are not tested, as they do not end at such bytes.
bool holdsLineBytes(std::string_view information) {
  for (char c : information) {
    if (c == '\r' || c == '\n' || c == '\x03') return true;
  }
  return false;
}

// Lives for one transmitInformation call; it only refers to the context and the information, so
// both must outlast it.
struct Attempt {
  Context& ctx;
  std::string_view information;
  Transmission result;
  std::vector<std::string> switchedOffOrDown;

  void kiss() {
    MainWindowState& s = ctx.state;
    if (!s.txkiss) return switchedOffOrDown.push_back("KISS switched off");
    const bool tcp = ctx.platform.kiss().isConnected();
    // The com port serves either KISS or text commands. textTnc() tests the same setting the other
    // way round, so a message goes out on that port once at most.
    const bool serial = comPortSpeaksKiss(s) && ctx.platform.serial().isOpen();
    if (!tcp && !serial) return switchedOffOrDown.push_back("no KISS TNC connected");
    std::string frame;
    if (!kissFrameFor(ctx, information, frame)) return switchedOffOrDown.push_back("callsign or path no AX.25 address");
    const std::string line = monitorLine(ownCallsign(s), pathText(s), information);
    if (tcp) {
      ctx.platform.kiss().write(frame);
      logTransmission(ctx, LineSource::Kiss, "kiss", line);
      tookIt(TxSource::KissTcp);
    }
    if (serial) {
      ctx.platform.serial().write(frame);
      logTransmission(ctx, LineSource::Kiss, "serial", line);
      tookIt(TxSource::KissSerial);
    }
  }

  void textTnc() {
    MainWindowState& s = ctx.state;
    if (!s.txtnc) return switchedOffOrDown.push_back("text TNC switched off");
    if (comPortSpeaksKiss(s) || !ctx.platform.serial().isOpen()) {
      return switchedOffOrDown.push_back("no text TNC on an open com port");
    }
    if (holdsLineBytes(information)) return;
    ctx.platform.serial().write(tncCommandSequence(s, information));
    logTransmission(ctx, LineSource::Serial, "serial", monitorLine(ownCallsign(s), pathText(s), information));
    tookIt(TxSource::TextTnc);
  }

  void aprsIs() {
    MainWindowState& s = ctx.state;
    if (!s.txaprsis) return switchedOffOrDown.push_back("APRS-IS switched off");
    if (verifiedTelnetLogin(ctx).empty()) {
      return switchedOffOrDown.push_back("APRS-IS login not verified (a pass -1 login only listens)");
    }
    if (holdsLineBytes(information)) return;
    // The line for the server carries TCPIP* in place of the radio path, so TXPATH has no effect
    // here.
    const std::string line = ownCallsign(s) + ">" + kOwnDestination + ",TCPIP*:" + std::string(information);
    ctx.platform.telnet().send(line + "\r\n");
    noteInDebugLog(ctx, LineSource::Telnet, "transmitted: " + line);
    noteSent(ctx, "telnet", line + "\r\n");
    tookIt(TxSource::AprsIs);
  }

  // Call this only after the write. The order of the calls is the order via() lists, and `onAir`
  // stays true once a radio source has set it; APRS-IS alone leaves it false.
  void tookIt(TxSource source) {
    result.sources.push_back(source);
    result.onAir = result.onAir || source != TxSource::AprsIs;
  }
};

std::string joinedReasons(const std::vector<std::string>& reasons) {
  std::string text;
  for (const std::string& r : reasons) text += (text.empty() ? "" : "; ") + r;
  return text;
}

}  // namespace

const char* txSourceName(TxSource source) {
  switch (source) {
    case TxSource::KissTcp: return "KISS TCP";
    case TxSource::KissSerial: return "KISS serial";
    case TxSource::TextTnc: return "text TNC";
    case TxSource::AprsIs: return "APRS-IS";
  }
  return "?";
}

std::string Transmission::via() const {
  std::string text;
  for (TxSource source : sources) text += std::string(text.empty() ? "" : ", ") + txSourceName(source);
  return text;
}

// Empty words, as between the comma and the blank in "N0CALL-7, K1ABC", fail isSendableAddressee
// and drop out, as does a word that is too long. The first callsign is therefore the first usable
// word, not always the first one typed.
std::vector<std::string> ownCallsigns(const MainWindowState& s) {
  std::vector<std::string> calls;
  std::string_view rest = s.mycall;
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of(" ,;");
    const std::string_view word = rest.substr(0, end);
    if (isSendableAddressee(word)) calls.push_back(upper(word));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return calls;
}

std::string ownCallsign(const MainWindowState& s) {
  const std::vector<std::string> calls = ownCallsigns(s);
  return calls.empty() ? std::string() : calls.front();
}

bool isSendableAddressee(std::string_view station) {
  if (station.empty() || station.size() > 9) return false;
  for (char c : station) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The callsign is tested before any source is tried, because the attempts build their lines from
// it without looking again.
Transmission transmitInformation(Context& ctx, std::string_view information) {
  Attempt attempt{ctx, information, {}, {}};
  if (ownCallsign(ctx.state).empty()) {
    attempt.result.why = "no callsign set (Configuration, My Station): a licence is needed to transmit";
    return attempt.result;
  }
  attempt.kiss();
  attempt.textTnc();
  attempt.aprsIs();
  // Reasons are given only when nothing went out, for example "KISS switched off; text TNC
  // switched off; APRS-IS switched off". After a partial success `why` stays empty.
  if (!attempt.result.sent()) attempt.result.why = joinedReasons(attempt.switchedOffOrDown);
  return attempt.result;
}

}  // namespace pinplot
