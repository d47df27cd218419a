#include "config/password.h"

#include "platform/secret_protector.h"
#include "window/context.h"

namespace pinplot {

std::string storedPassword(Context& ctx) {
  const std::string& password = ctx.state.telnetpassword;
  if (password.empty()) return {};
  return ctx.platform.secrets().protect(password);
}

std::string passwordFromStored(Context& ctx, const std::string& stored) {
  if (stored.empty()) return {};
  return ctx.platform.secrets().unprotect(stored).value_or(stored);
}

}  // namespace pinplot
