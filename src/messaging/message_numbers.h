// The numbers of this station's messages: two letters or digits ("01" ... "ZZ", 1295 of them,
// so a reply-ack "{MM}AA" always fits), handed out in turn, wrapping after "ZZ" to "01", never
// one that is still pending. The last one handed out is kept in the working folder, written
// whole to a temporary and renamed into place, so a restart goes on from there:
//
//   pinplotmsgnumber.txt      4D<CR><LF>       the last number handed out
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

class WorkDir;

inline constexpr const char* kMessageNumberFileName = "pinplotmsgnumber.txt";
inline constexpr int kMessageNumberCount = 36 * 36 - 1;

// "01" for 1 ... "ZZ" for 1295.
std::string messageNumberText(int index);
// The index of a two-character number; none for any other text.
std::optional<int> messageNumberIndex(std::string_view text);

class MessageNumbers {
 public:
  explicit MessageNumbers(int last = 0) : last_(last) {}
  // The next number after the last that `pending` does not claim; none when all are pending.
  std::optional<std::string> next(const std::function<bool(std::string_view)>& pending);
  int last() const { return last_; }

 private:
  int last_;
};

// The last number as the folder keeps it (0 when the file is missing or holds no number), and
// the file written anew.
int loadLastMessageNumber(const WorkDir& dir);
void saveLastMessageNumber(const WorkDir& dir, int last);

}  // namespace pinplot
