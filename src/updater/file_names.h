// File lines name files in the working directory only. The instructions come from the network, so
// a name that could reach another folder, or be read as an option or a device, is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinfetch {

// Why `name` is not a plain file name ("holds a \"/\"", "is \"..\"" ...), or nothing when it is
// one. Plain: not ".", not "..", no "/" or "\", not absolute, no leading "-", no control
// character (bytes 0 to 31 and 127).
std::optional<std::string> plainNameProblem(std::string_view name);

}  // namespace pinfetch
