// Bytes received from a device and not yet read, kept in arrival order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pinplot {

class ReceiveBuffer {
 public:
  void append(std::string_view bytes);
  std::size_t waiting() const { return bytes_.size() - position_; }
  // The next byte. Throws PinplotError 62 (input past end) when none is waiting.
  char take();
  void clear();

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace pinplot
