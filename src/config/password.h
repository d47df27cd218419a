// The telnet password in the configuration file: never in the clear. It is stored protected for
// the current account, behind a mark that says so:
//
//   "TELNETLOGINPASSWORD","PROTECTED:q8Vw2m...base64...=="
//                          `- mark -' `- the protector's printable form
//
// A marked value this account cannot open (another account, another key, one character changed)
// stands for no password: it is never sent, it stays in the file byte for byte until the
// operator enters a password again, and the operator is told once.
//
// A value without the mark is read as files from before the mark were: a value the protector
// opens is the password; any other value is the password itself, in the clear. The next save
// writes either one marked.
//
// Protecting twice gives two different texts (a fresh nonce each time), so the protected form
// last read or written is kept and written again while the password stays the same: a file
// that is read and saved again keeps its bytes. When protecting fails (no key can be made for
// this account), the record last read or written stays, and the failure is recorded.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

struct Context;

inline constexpr std::string_view kProtectedPasswordMark = "PROTECTED:";
inline constexpr const char* kUnreadablePasswordNotice =
    "the saved password cannot be read on this account: enter it again";

// The TELNETLOGINPASSWORD value for `telnetpassword`; an empty password is stored empty, unless
// the value read could not be opened. Never throws.
std::string storedPassword(Context& ctx);
// The password a stored TELNETLOGINPASSWORD value stands for ("" for one that cannot be opened).
std::string passwordFromStored(Context& ctx, const std::string& stored);
// The same two for the TAK client certificate's key password (TAKKEYPASSWORD, `takkeypassword`).
std::string storedTakKeyPassword(Context& ctx);
std::string takKeyPasswordFromStored(Context& ctx, const std::string& stored);
// Once a run: tells the operator that the password read cannot be opened on this account.
void tellWhenPasswordUnreadable(Context& ctx);

}  // namespace pinplot
