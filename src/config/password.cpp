#include "config/password.h"

#include "config/settings_file.h"

#include <optional>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "platform/dialogs.h"
#include "platform/secret_protector.h"
#include "window/context.h"

namespace pinplot {

namespace {

// The password and the record last read or written for it.
struct SavedPassword {
  std::string password;
  std::string stored;
  bool unreadable = false;  // `stored` is marked and this account cannot open it
  bool told = false;        // the operator has been told so
  std::string refused;      // a password the protector failed on: not tried again
};

SavedPassword& savedPassword(Context& ctx) { return ctx.memos.of<SavedPassword>(); }

// The TAK client certificate's key password, kept the same way beside the telnet password.
struct SavedTakKeyPassword : SavedPassword {};

bool isMarked(std::string_view stored) { return stored.starts_with(kProtectedPasswordMark); }

// The record stays as it was; the failure goes to pinplot.err, once for each password.
std::string keepRecord(Context& ctx, SavedPassword& last, const std::string& password, const PinplotError& failure) {
  if (last.refused != password) {
    last.refused = password;
    ctx.errors.append(PinplotError(failure.number(), failure.description() +
                                                         " (the password could not be protected: the saved one is kept)"),
                      kSaveSettingsMarker);
  }
  noteSaveTrouble(ctx);
  return last.stored;
}

std::string storedSecret(Context& ctx, SavedPassword& last, const std::string& password) {
  if (password.empty()) return last.unreadable ? last.stored : std::string();
  if (!last.unreadable && !last.stored.empty() && last.password == password) return last.stored;
  if (last.refused == password) return last.stored;
  try {
    const std::string marked = std::string(kProtectedPasswordMark) + ctx.platform.secrets().protect(password);
    last.password = password;
    last.stored = marked;
    last.unreadable = false;
    last.refused.clear();
    return marked;
  } catch (const std::exception& e) {
    return keepRecord(ctx, last, password, asPinplotError(e));
  }
}

std::string secretFromStored(Context& ctx, SavedPassword& last, const std::string& stored) {
  last.unreadable = false;
  if (stored.empty()) return {};
  const bool marked = isMarked(stored);
  const std::optional<std::string> password =
      ctx.platform.secrets().unprotect(marked ? stored.substr(kProtectedPasswordMark.size()) : stored);
  if (password) {
    // An unmarked form is written again, marked, at the next save.
    if (marked && !password->empty()) {
      last.password = *password;
      last.stored = stored;
    }
    return *password;
  }
  if (!marked) return stored;  // a password kept in the clear
  last.password.clear();
  last.stored = stored;
  last.unreadable = true;
  return {};
}

}  // namespace

std::string storedPassword(Context& ctx) { return storedSecret(ctx, savedPassword(ctx), ctx.state.telnetpassword); }

std::string passwordFromStored(Context& ctx, const std::string& stored) {
  return secretFromStored(ctx, savedPassword(ctx), stored);
}

std::string storedTakKeyPassword(Context& ctx) {
  return storedSecret(ctx, ctx.memos.of<SavedTakKeyPassword>(), ctx.state.takkeypassword);
}

std::string takKeyPasswordFromStored(Context& ctx, const std::string& stored) {
  return secretFromStored(ctx, ctx.memos.of<SavedTakKeyPassword>(), stored);
}

void tellWhenPasswordUnreadable(Context& ctx) {
  SavedPassword& last = savedPassword(ctx);
  if (!last.unreadable || last.told) return;
  last.told = true;
  ctx.platform.dialogs().message({.prompt = kUnreadablePasswordNotice,
                                  .buttons = MessageButtons::Ok,
                                  .icon = MessageIcon::Exclamation,
                                  .title = "TELNET SETUP"});
}

}  // namespace pinplot
