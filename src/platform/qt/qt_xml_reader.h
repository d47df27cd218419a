// The XML reader of outside documents over QXmlStreamReader: a DTD or an entity reference the
// stream reports refuses the document at that token, before anything is expanded; depth and
// element count are bounded (platform/xml_reader.h).
#pragma once

#include "platform/xml_reader.h"

namespace pinplot {

class QtXmlReader : public XmlReader {
 public:
  XmlDocument read(std::string_view document) const override;
};

}  // namespace pinplot
