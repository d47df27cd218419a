// The telnet password in the configuration file: never in the clear. It is stored protected for
// the current user (printable text); a stored value that does not unprotect is taken as the
// password itself, so a file holding the password in the clear still reads, and the next save
// protects it.
#pragma once

#include <string>

namespace pinplot {

struct Context;

// The TELNETLOGINPASSWORD value for `telnetpassword`; an empty password is stored empty.
std::string storedPassword(Context& ctx);
// The password a stored TELNETLOGINPASSWORD value stands for.
std::string passwordFromStored(Context& ctx, const std::string& stored);

}  // namespace pinplot
