/*
 * Turns an XML document into a flat list of elements in document order, each with its depth,
 * attributes and text. read() pulls tokens from one reused QXmlStreamReader and keeps a stack of
 * open elements to know where text belongs. Elements the caller did not ask for are listed by name
 * and depth only. A refusal at any point discards what was read so far.
 */
#include "platform/qt/qt_xml_reader.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace pinplot {

namespace {

// Nearly every name and value of a CoT event is ASCII: copied a character at a time, without the
// two copies a QByteArray costs.
std::string utf8(QStringView text) {
  std::string out(static_cast<std::size_t>(text.size()), '\0');
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // UTF-8 and UTF-16 agree one to one only below 0x80. From there the whole text is converted
    // anew: "é" is one unit here but two bytes in the result.
    if (c >= 0x80) return text.toUtf8().toStdString();
    out[static_cast<std::size_t>(i)] = static_cast<char>(c);
  }
  return out;
}

bool isWanted(const std::string& name, const std::vector<std::string_view>& wanted) {
  // An empty list asks for everything.
  if (wanted.empty()) return true;
  for (const std::string_view w : wanted) {
    if (w == name) return true;
  }
  return false;
}

XmlElement elementAt(const QXmlStreamReader& xml, int depth, const std::vector<std::string_view>& wanted, bool& kept) {
  XmlElement element{.name = utf8(xml.name()), .depth = depth};
  kept = isWanted(element.name, wanted);
  // An unwanted element still goes into the list, so depths and order stay true, but its
  // attributes are not copied.
  if (!kept) return element;
  const QXmlStreamAttributes attributes = xml.attributes();
  element.attributes.reserve(static_cast<std::size_t>(attributes.size()));
  for (const QXmlStreamAttribute& a : attributes) element.attributes.emplace_back(utf8(a.qualifiedName()), utf8(a.value()));
  return element;
}

XmlDocument refused(XmlRefusal refusal) { return XmlDocument{.refusal = refusal, .elements = {}}; }

}  // namespace

QtXmlReader::QtXmlReader() : reader_(std::make_unique<QXmlStreamReader>()) {}
QtXmlReader::~QtXmlReader() = default;

// Though const, this changes the shared reader, so calls on one object must not overlap.
XmlDocument QtXmlReader::read(std::string_view document, const std::vector<std::string_view>& wanted) const {
  // One reader for every document: setting a reader up costs more than reading an event.
  QXmlStreamReader& xml = *reader_;
  // Drops the state of the last document, which a refusal may have left half read.
  xml.clear();
  xml.setNamespaceProcessing(false);
  // Wraps the caller's bytes without a copy; they need to last only until this call returns.
  xml.addData(QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
  XmlDocument out;
  out.elements.reserve(16);
  std::vector<std::size_t> open;  // the elements not yet closed, and whether each is wanted
  std::vector<bool> openWanted;
  open.reserve(kXmlDepthLimit);
  bool kept = false;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD: return refused(XmlRefusal::Dtd);
      // The built-in ones such as &amp; arrive as ordinary characters, so only other entities end
      // up here.
      case QXmlStreamReader::EntityReference: return refused(XmlRefusal::Entity);
      case QXmlStreamReader::StartElement:
        // Checked before the push, so the root has depth 0 and the deepest element allowed has
        // kXmlDepthLimit - 1.
        if (open.size() >= static_cast<std::size_t>(kXmlDepthLimit)) return refused(XmlRefusal::TooDeep);
        if (out.elements.size() >= kXmlElementLimit) return refused(XmlRefusal::TooManyElements);
        out.elements.push_back(elementAt(xml, static_cast<int>(open.size()), wanted, kept));
        // An index, since a pointer would dangle when the list grows.
        open.push_back(out.elements.size() - 1);
        openWanted.push_back(kept);
        break;
      case QXmlStreamReader::EndElement:
        if (!open.empty()) {
          open.pop_back();
          openWanted.pop_back();
        }
        break;
      case QXmlStreamReader::Characters:
        // Text may come in pieces around children, so it is appended: in <a>x<b/>y</a>, a gets
        // "xy". Pieces of white space alone are left out.
        if (!open.empty() && openWanted.back() && !xml.isWhitespace()) out.elements[open.back()].text += utf8(xml.text());
        break;
      default: break;
    }
  }
  // A parse error ends the loop without a token of its own, so it is looked for here; a document
  // cut off midway counts as one.
  if (xml.hasError() || out.elements.empty()) return refused(XmlRefusal::Malformed);
  return out;
}

}  // namespace pinplot
