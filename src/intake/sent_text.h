// What the program sends to the TNC and to the APRS-IS server, told to whoever watches the
// traffic (the headless log). The login line's password never appears in a log: it is shown
// as "****".
//
//   sent  "user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n"
//   shown "user N0CALL pass **** vers Pinplot V2.21.0 filter r/45.5/-122.6/50\n"
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pinplot {

struct Context;

// `device` is "serial" or "telnet"; `text` as sent, with its line end.
using SentTextWatcher = std::function<void(const std::string& device, const std::string& text)>;

void watchSentText(Context& ctx, SentTextWatcher watcher);
// Tells the watcher, with a login line's password masked.
void noteSent(Context& ctx, const std::string& device, const std::string& text);

// A login line ("user CALL pass SECRET vers ...", also as a server echoes it after "# ") with
// the whole password field, blanks and all, replaced by "****"; any other text unchanged.
std::string maskLoginPassword(std::string_view text);

}  // namespace pinplot
