// Any bytes as a signed instructions file, its .sig text and the public key pinfetch checks
// them with (three parts split at the first two NUL bytes; a part left out is the good one).
// Beyond the sanitizers' findings it checks after each run:
//   - only the publisher's exact bytes with the publisher's signature and key are Valid: no
//     other file, signature text or key passes (a spoilt or malleated signature included);
//   - base64 read back from its own writing gives the bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "updater/signature.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

struct Publisher {
  pinfetch::KeyPair keys = pinfetch::newKeyPair();
  std::string file = ";PINPLOT VERSION:22200\r\nhttp://update.example/pinplot\r\npinplot\r\n";
  std::string signature = *pinfetch::signatureFile(file, keys.secretKeyBase64);
  std::string signatureBytes = *pinfetch::fromBase64(signature);
};

std::string_view piece(std::string_view& bytes, bool& found) {
  const std::size_t end = bytes.find('\0');
  found = end != std::string_view::npos;
  const std::string_view part = bytes.substr(0, end);
  bytes.remove_prefix(found ? end + 1 : bytes.size());
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Publisher publisher;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(pinfetch::fromBase64(pinfetch::toBase64(bytes)) == std::string(bytes));

  bool more = false;
  const std::string_view file = piece(bytes, more);
  const std::string_view signature = more ? piece(bytes, more) : std::string_view(publisher.signature);
  const std::string_view key = more ? bytes : std::string_view(publisher.keys.publicKeyBase64);
  const pinfetch::SignatureCheck outcome = pinfetch::checkSignature(file, signature, key);
  if (outcome != pinfetch::SignatureCheck::Valid) return 0;
  check(file == publisher.file);
  check(pinfetch::fromBase64(signature) == publisher.signatureBytes);
  check(pinfetch::fromBase64(key) == pinfetch::fromBase64(publisher.keys.publicKeyBase64));
  return 0;
}
