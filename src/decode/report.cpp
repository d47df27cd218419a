#include "decode/report.h"

#include <utility>

namespace pinplot {

Decoded rejectedWith(int error, Decoded partial) {
  partial.outcome = Decoded::Outcome::Rejected;
  partial.error = error;
  return partial;
}

Decoded rejectedSaying(std::string message, Decoded partial) {
  partial.outcome = Decoded::Outcome::Rejected;
  partial.message = std::move(message);
  return partial;
}

}  // namespace pinplot
