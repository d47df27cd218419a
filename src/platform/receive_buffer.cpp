#include "platform/receive_buffer.h"

#include "common/error.h"

namespace pinplot {

void ReceiveBuffer::append(std::string_view bytes) {
  // What was read already goes first, so a device that is never read empty does not make the
  // buffer grow without end.
  bytes_.erase(0, position_);
  position_ = 0;
  bytes_.append(bytes);
}

char ReceiveBuffer::take() {
  if (position_ >= bytes_.size()) throw PinplotError(kInputPastEnd);
  const char c = bytes_[position_++];
  if (position_ == bytes_.size()) clear();
  return c;
}

void ReceiveBuffer::clear() {
  bytes_.clear();
  position_ = 0;
}

}  // namespace pinplot
