/*
 * Converts between UTF-8 text and single code points. Reading looks up the lead byte for the
 * sequence's length and the range of its second byte, checks the bytes that follow, and then
 * either decodes the sequence or falls back to one byte. Ill-formed input is not reported, and
 * each read moves at least one byte forward, so a loop over a text ends.
 */
#include "common/utf8.h"

namespace pinplot {

namespace {

// The length of the well-formed sequence a lead byte starts (0 for none), and the range its
// second byte must lie in, which keeps out over-long forms, surrogates and code points past
// U+10FFFF.
struct Utf8Lead {
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
};

Utf8Lead utf8Lead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

bool wellFormedAt(std::string_view text, std::size_t at, const Utf8Lead& lead) {
  // The length test comes first, so a sequence cut off by the end of the text fails here before
  // its missing bytes are read.
  if (lead.length == 0 || at + lead.length > text.size()) return false;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < lead.low || second > lead.high) return false;
  for (std::size_t i = 2; i < lead.length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

char32_t nextCharacter(std::string_view text, std::size_t& at) {
  // `at` must be below text.size(); the end of the text is the caller's to test.
  const auto first = static_cast<unsigned char>(text[at]);
  const Utf8Lead lead = utf8Lead(first);
  // ASCII has no entry in utf8Lead, so it is taken here. A failed sequence uses up one byte only,
  // and the next byte is then tried as a lead byte itself.
  if (first < 0x80 || !wellFormedAt(text, at, lead)) {
    ++at;
    return first;
  }
  // Keeps the lead byte's value bits: length 2 gives the mask 0x1F, length 4 gives 0x07. For C3 A9
  // this is 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
  char32_t c = first & (0x7F >> lead.length);
  for (std::size_t i = 1; i < lead.length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  at += lead.length;
  return c;
}

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  // The lowest six bits end every form longer than one byte, so the branches above leave them out.
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

}  // namespace pinplot
