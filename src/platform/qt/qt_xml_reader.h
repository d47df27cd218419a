// The XML reader of outside documents over QXmlStreamReader: a DTD or an entity reference the
// stream reports refuses the document at that token, before anything is expanded; depth and
// element count are bounded (platform/xml_reader.h).
#pragma once

#include <memory>

#include "platform/xml_reader.h"

class QXmlStreamReader;

namespace pinplot {

class QtXmlReader : public XmlReader {
 public:
  QtXmlReader();
  ~QtXmlReader() override;
  XmlDocument read(std::string_view document, const std::vector<std::string_view>& wanted = {}) const override;

 private:
  std::unique_ptr<QXmlStreamReader> reader_;
};

}  // namespace pinplot
