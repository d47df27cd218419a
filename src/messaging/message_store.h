// The messages kept in the working folder, so a restart in the middle of an operation loses
// neither a conversation nor a message still waiting for its ack (its retries go on where they
// were). Written whole to a temporary and renamed into place at each change; read at start.
//
//   pinplotmessages.txt, one record a line, fields separated by a TAB; texts with "\" written
//   "\\", and TAB, CR, LF and other control bytes as "\xHH":
//   U  0 1 0 0 0 0 0 0 0                                       unread of the rest and of slots 1..8
//   O  KF7ABC-9  01  sent  KISS TCP  1797003005  1797003005  1797003035  1  2  0  3  return to base
//   |  to        num state via       queued      first sent  next try    sends slot all order text
//   I  1797003010  KF7ABC-9  N0CALL-7  12  kiss  2  0  4  need water
//   |  when        from      to        num source slot bulletin order text
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/message_book.h"
#include "window/station_slot.h"

namespace pinplot {

inline constexpr const char* kMessageStoreFileName = "pinplotmessages.txt";

struct StoredMessages {
  std::array<int, kSlotCount + 1> unread{};
  std::vector<OutMessage> outbox;
  std::vector<InMessage> inbox;
};

std::string writeStoredMessages(const StoredMessages& stored);
// Records that do not read are passed over; the others are kept.
StoredMessages readStoredMessages(std::string_view text);

}  // namespace pinplot
