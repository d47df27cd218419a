/*
 * Measures the contrast of two colours and picks text colours by it. highContrastColours keeps or
 * replaces the text colour according to contrastRatio, then blends it towards the background for
 * the disabled state. Colours hold red in the high byte, and no function keeps state.
 */
#include "window/view/contrast.h"

#include <algorithm>
#include <cmath>

namespace pinplot {

namespace {

constexpr double kWellApart = 7.0;
constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;

// sRGB channel to linear light.
double linear(unsigned channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned channel(Colour colour, int shift) { return (colour >> shift) & 0xFFU; }

Colour blend(Colour from, Colour to, double share) {
  Colour mixed = 0;
  for (const int shift : {16, 8, 0}) {
    // The cast keeps the difference signed: going from 255 to 0 with share 0.05 gives 242.25,
    // where unsigned subtraction would wrap.
    const double c = channel(from, shift) + (static_cast<double>(channel(to, shift)) - channel(from, shift)) * share;
    mixed |= static_cast<Colour>(std::lround(c)) << shift;
  }
  return mixed;
}

}  // namespace

double relativeLuminance(Colour colour) {
  return 0.2126 * linear(channel(colour, 16)) + 0.7152 * linear(channel(colour, 8)) + 0.0722 * linear(channel(colour, 0));
}

double contrastRatio(Colour a, Colour b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour readableOn(Colour back) { return contrastRatio(kBlack, back) >= contrastRatio(kWhite, back) ? kBlack : kWhite; }

TextColours highContrastColours(Colour back, Colour fore) {
  const Colour text = contrastRatio(fore, back) >= kWellApart ? fore : readableOn(back);
  // Disabled: moved towards the background in steps while it still reads at 4.5 to 1.
  Colour disabled = text;
  for (double share = 0.05; share <= 0.6; share += 0.05) {
    const Colour paler = blend(text, back, share);
    // Stops 0.2 above the limit, at 4.7. If even the first step falls below that, the disabled
    // colour stays equal to the text colour.
    if (contrastRatio(paler, back) < kTextContrast + 0.2) break;
    disabled = paler;
  }
  return {text, disabled};
}

}  // namespace pinplot
