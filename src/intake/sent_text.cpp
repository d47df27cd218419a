#include "intake/sent_text.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "window/context.h"

namespace pinplot {

namespace {

struct SentTextWatch {
  SentTextWatcher watcher;
};

// Where a login line starts: at the start, or after the "#" a server puts before an echo.
std::size_t loginStart(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == '#' || text[at] == ' ')) ++at;
  return istartsWith(text.substr(at), "user ") ? at : std::string_view::npos;
}

}  // namespace

void watchSentText(Context& ctx, SentTextWatcher watcher) {
  ctx.memos.of<SentTextWatch>().watcher = std::move(watcher);
}

void noteSent(Context& ctx, const std::string& device, const std::string& text) {
  const SentTextWatcher& watcher = ctx.memos.of<SentTextWatch>().watcher;
  if (watcher) watcher(device, maskLoginPassword(text));
}

std::string maskLoginPassword(std::string_view text) {
  const std::size_t start = loginStart(text);
  if (start == std::string_view::npos) return std::string(text);
  const std::size_t pass = instr(text, " pass ", start + 1);
  if (pass == 0) return std::string(text);
  const std::size_t secret = pass - 1 + 6;
  // A password may hold blanks, and " vers " too: the field runs to the last " vers " of the
  // line (a server command that holds one masks a little more), or to the line end.
  const std::size_t lineEnd = std::min(text.find_first_of("\r\n", secret), text.size());
  const std::size_t vers = upper(text.substr(0, lineEnd)).rfind(" VERS ");
  const std::size_t end = vers != std::string_view::npos && vers >= secret ? vers : lineEnd;
  return std::string(text.substr(0, secret)) + "****" + std::string(text.substr(end));
}

}  // namespace pinplot
