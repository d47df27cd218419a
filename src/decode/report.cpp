#include "decode/report.h"

#include <utility>

namespace pinplot {

void rejectWith(Decoded& partial, int error) {
  partial.outcome = Decoded::Outcome::Rejected;
  partial.error = error;
}

Decoded rejectedWith(int error, Decoded partial) {
  rejectWith(partial, error);
  return partial;
}

Decoded rejectedSaying(std::string message, Decoded partial) {
  partial.outcome = Decoded::Outcome::Rejected;
  partial.message = std::move(message);
  return partial;
}

}  // namespace pinplot
