/*
 * Turns an index from 1 to 1295 into two base-36 characters and back, picks the next index that is
 * not pending, and keeps the last one in the working folder across restarts.
 */
#include "messaging/message_numbers.h"

#include "common/files.h"
#include "common/text.h"

namespace pinplot {

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int digitValue(char c) {
  const char u = upperAscii(c);
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'Z') return u - 'A' + 10;
  return -1;
}

}  // namespace

std::string messageNumberText(int index) {
  // 37 is 1 * 36 + 1 and gives "11"; 1295 is 35 * 36 + 35 and gives "ZZ".
  return {kDigits[(index / 36) % 36], kDigits[index % 36]};
}

std::optional<int> messageNumberIndex(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  const int high = digitValue(text[0]);
  const int low = digitValue(text[1]);
  // "00" is refused, as index 0 stands for no number handed out yet.
  if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
  return high * 36 + low;
}

std::optional<std::string> MessageNumbers::next(const std::function<bool(std::string_view)>& pending) {
  int candidate = last_;
  for (int tries = 0; tries < kMessageNumberCount; ++tries) {
    // The remainder is taken before the 1 is added, so 1295 leads to 1, and a first start at 0
    // leads to 1 as well.
    candidate = candidate % kMessageNumberCount + 1;
    const std::string text = messageNumberText(candidate);
    if (pending && pending(text)) continue;
    last_ = candidate;
    return text;
  }
  return std::nullopt;
}

int loadLastMessageNumber(const WorkDir& dir) {
  try {
    const std::optional<std::string> content = dir.readIfExists(kMessageNumberFileName);
    if (!content) return 0;
    return messageNumberIndex(trimBlanks(withoutLineEnd(*content))).value_or(0);
  } catch (...) {
    return 0;  // an unreadable file starts the numbers again; pending ones are still skipped
  }
}

void saveLastMessageNumber(const WorkDir& dir, int last) {
  dir.replaceAtomically(kMessageNumberFileName, messageNumberText(last) + "\r\n");
}

}  // namespace pinplot
