#include "config/password.h"

#include "platform/secret_protector.h"
#include "window/context.h"

namespace pinplot {

namespace {

// The password and the protected form that was last read or written for it.
struct ProtectedPassword {
  std::string password;
  std::string stored;
};

}  // namespace

std::string storedPassword(Context& ctx) {
  const std::string& password = ctx.state.telnetpassword;
  if (password.empty()) return {};
  ProtectedPassword& last = ctx.memos.of<ProtectedPassword>();
  if (last.stored.empty() || last.password != password) last = {password, ctx.platform.secrets().protect(password)};
  return last.stored;
}

std::string passwordFromStored(Context& ctx, const std::string& stored) {
  if (stored.empty()) return {};
  std::optional<std::string> password = ctx.platform.secrets().unprotect(stored);
  if (!password) return stored;
  if (!password->empty()) ctx.memos.of<ProtectedPassword>() = {*password, stored};
  return *password;
}

}  // namespace pinplot
