#include "platform/qt/qt_xml_reader.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace pinplot {

namespace {

std::string utf8(QStringView text) { return text.toUtf8().toStdString(); }

XmlElement elementAt(const QXmlStreamReader& xml, int depth) {
  XmlElement element{.name = utf8(xml.name()), .depth = depth};
  const QXmlStreamAttributes attributes = xml.attributes();
  element.attributes.reserve(static_cast<std::size_t>(attributes.size()));
  for (const QXmlStreamAttribute& a : attributes) element.attributes.emplace_back(utf8(a.qualifiedName()), utf8(a.value()));
  return element;
}

XmlDocument refused(XmlRefusal refusal) { return XmlDocument{.refusal = refusal, .elements = {}}; }

}  // namespace

XmlDocument QtXmlReader::read(std::string_view document) const {
  QXmlStreamReader xml(QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
  xml.setNamespaceProcessing(false);
  XmlDocument out;
  std::vector<std::size_t> open;  // indices of the elements not yet closed
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD: return refused(XmlRefusal::Dtd);
      case QXmlStreamReader::EntityReference: return refused(XmlRefusal::Entity);
      case QXmlStreamReader::StartElement:
        if (open.size() >= static_cast<std::size_t>(kXmlDepthLimit)) return refused(XmlRefusal::TooDeep);
        if (out.elements.size() >= kXmlElementLimit) return refused(XmlRefusal::TooManyElements);
        open.push_back(out.elements.size());
        out.elements.push_back(elementAt(xml, static_cast<int>(open.size()) - 1));
        break;
      case QXmlStreamReader::EndElement:
        if (!open.empty()) open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        if (!open.empty() && !xml.isWhitespace()) out.elements[open.back()].text += utf8(xml.text());
        break;
      default: break;
    }
  }
  if (xml.hasError() || out.elements.empty()) return refused(XmlRefusal::Malformed);
  return out;
}

}  // namespace pinplot
