// The telnet password in the configuration file: never in the clear. It is stored protected for
// the current user (printable text); a stored value that does not unprotect is taken as the
// password itself, so a file holding the password in the clear still reads, and the next save
// protects it.
//
// Protecting twice gives two different texts (a fresh nonce each time), so the protected form
// last read or written is kept and written again while the password stays the same: a file
// that is read and saved again keeps its bytes.
#pragma once

#include <string>

namespace pinplot {

struct Context;

// The TELNETLOGINPASSWORD value for `telnetpassword`; an empty password is stored empty.
std::string storedPassword(Context& ctx);
// The password a stored TELNETLOGINPASSWORD value stands for.
std::string passwordFromStored(Context& ctx, const std::string& stored);

}  // namespace pinplot
