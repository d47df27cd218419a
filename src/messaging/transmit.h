// What this station transmits, and through which sources. Nothing leaves without a callsign
// (MYCALL: a licence is needed to transmit) and the source's own switch (TXKISS, TXTNC,
// TXAPRSIS, off until the operator sets them); a source that is not ready is passed over.
//
//   KISS TNC (TCP or com port)  one KISS data frame, channel 0, per write:
//                               c0 00 <UI frame N0CALL-7>APZPNP,WIDE1-1,WIDE2-1 ::K1ABC-9  :Test{01}> c0
//   APRS-IS (verified login)    N0CALL-7>APZPNP,TCPIP*::K1ABC-9  :Test{01}<CR><LF>
//   text TNC on the com port    ^C  MYCALL N0CALL-7<CR>  UNPROTO APZPNP VIA WIDE1-1,WIDE2-1<CR>
//                               CONV<CR>  ::K1ABC-9  :Test{01}<CR>  ^C
//
// Each transmission is written to the debug log ("[kiss] transmitted: N0CALL-7>APZPNP,...") and
// told to the traffic's watcher (the headless journal): a KISS TNC does not echo it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

struct Context;
class MainWindowState;

// The destination of every packet of ours: an experimental "APZ" identifier.
inline constexpr const char* kOwnDestination = "APZPNP";

enum class TxSource { KissTcp, KissSerial, TextTnc, AprsIs };
// "KISS TCP", "KISS serial", "text TNC", "APRS-IS".
const char* txSourceName(TxSource source);

struct Transmission {
  std::vector<TxSource> sources;  // those that took it, in this order
  bool onAir = false;             // a radio source took it
  std::string why;                   // when no source took it: why, for the status line
  bool sent() const { return !sources.empty(); }
  std::string via() const;           // the sources, comma separated
};

// The callsign this station transmits as (the first of MYCALL), upper case; "" for none.
std::string ownCallsign(const MainWindowState& s);
// Every callsign of MYCALL (the first and the others it answers to), upper case.
std::vector<std::string> ownCallsigns(const MainWindowState& s);
// A station a message can go to: 1 to 9 letters, digits and "-" (no byte that a TNC's command
// line or a server's line could take for anything else).
bool isSendableAddressee(std::string_view station);

// Sends one information field (":K1ABC-9  :Test{01}") through every source that may and can.
Transmission transmitInformation(Context& ctx, std::string_view information);

}  // namespace pinplot
