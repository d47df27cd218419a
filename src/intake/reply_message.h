// The reply window Form5Message: the operator answers a $GPWMS message, and the reply goes to
// the radio on the serial port as a $GPWMS sentence with its NMEA checksum.
//
//   $GPWMS,PINPLOT,ON OUR WAY,00097E,01,01,0F,110103,140509,000000*2C CR LF
//          |       |          |                  |      |      `- fixed
//          |       |          |                  |      `- time hhmmss
//          |       |          |                  `- date yymmdd
//          |       |          `- fixed
//          |       `- TextMsgSend (at most 39 characters)
//          `- TextMsgFrom (at most 10 characters)
//   checksum: exclusive-or of every character after "$" up to the first "*", two capital hex
//   digits.
//
// A TNC in KISS mode is sent no reply, nor is a closed port; the window says why instead.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

struct Context;
struct LocalTime;

// The sentence up to (not including) the "*" of its checksum.
std::string replySentence(std::string_view from, std::string_view message, const LocalTime& when);
// The NMEA 0183 checksum of `sentence` as two capital hex digits ("0F").
std::string nmeaChecksum(std::string_view sentence);

void CommandMsgSEND_Click(Context& ctx);

void installReplyMessageHandlers(Context& ctx);

}  // namespace pinplot
