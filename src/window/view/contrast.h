// Contrast of text and marks against what they are drawn on, as WCAG 2 measures it: the ratio
// (L1 + 0.05) / (L2 + 0.05) of the relative luminances of the lighter and the darker colour,
// from 1 (the same) to 21 (black on white). Text wants 4.5 at least, a focus ring 3.
#pragma once

#include "window/field.h"

namespace pinplot {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

double relativeLuminance(Colour colour);
double contrastRatio(Colour a, Colour b);

// Black or white, whichever stands out more on `back` (never less than 4.58 to 1).
Colour readableOn(Colour back);

// What the high-contrast palette draws on a field's background: the field's own text colour
// where it stands out well (7 to 1), otherwise black or white; and a text colour for the field
// disabled, paler but still readable.
struct TextColours {
  Colour text;
  Colour disabledText;
};
TextColours highContrastColours(Colour back, Colour fore);

}  // namespace pinplot
