#include "updater/file_names.h"

namespace pinfetch {

namespace {

bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

}  // namespace

std::optional<std::string> plainNameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name == "." || name == "..") return "is \"" + std::string(name) + "\"";
  // A leading "/" is the absolute case of the separator test below; named apart for the message.
  if (name.front() == '/') return "is an absolute path";
  if (name.find('/') != std::string_view::npos) return "holds a \"/\"";
  if (name.find('\\') != std::string_view::npos) return "holds a \"\\\"";
  if (name.front() == '-') return "starts with \"-\"";
  for (const char c : name) {
    if (isControl(c)) return "holds a control character";
  }
  return std::nullopt;
}

}  // namespace pinfetch
