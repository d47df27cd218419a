// Arbitrary bytes through the pure decoders of compressed positions, objects and items alone:
// the same checks as in the decoders target (compressed_objects_items_checks.h), without the
// window-side decoders and their error file, so a run covers many more inputs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compressed_objects_items_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pure::fuzzCompressedObjectsItems(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
