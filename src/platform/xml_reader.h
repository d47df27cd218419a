// Reads one XML document into its elements, in document order, for the readers of outside
// formats (the CoT events of TAK). The reader never resolves an entity or reads a DTD: a
// document that has a DTD or refers to an entity other than the five predefined ones and
// character references is refused, as is one nested deeper or holding more elements than the
// limits (a hostile peer's document, never a real one).
//
//   <event uid="A"><point lat="1" lon="2"/><detail><remarks>hi</remarks></detail></event>
//   -> event (depth 0, uid=A) | point (1, lat=1 lon=2) | detail (1) | remarks (2, text "hi")
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pinplot {

inline constexpr int kXmlDepthLimit = 16;
inline constexpr std::size_t kXmlElementLimit = 1024;

struct XmlElement {
  std::string name;
  int depth = 0;  // 0 for the root
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the character data directly inside the element, in UTF-8

  // The attribute's value; nullptr when the element has none of that name.
  const std::string* attribute(std::string_view wanted) const {
    for (const auto& [name, value] : attributes) {
      if (name == wanted) return &value;
    }
    return nullptr;
  }
};

enum class XmlRefusal { None, Malformed, Dtd, Entity, TooDeep, TooManyElements };

struct XmlDocument {
  XmlRefusal refusal = XmlRefusal::None;
  std::vector<XmlElement> elements;  // empty when refused
};

class XmlReader {
 public:
  virtual ~XmlReader() = default;
  // `wanted`: the elements whose attributes and text the reader needs; the others are listed by
  // name and depth only (they cost no copies). Empty: every element whole.
  virtual XmlDocument read(std::string_view document, const std::vector<std::string_view>& wanted = {}) const = 0;
};

}  // namespace pinplot
