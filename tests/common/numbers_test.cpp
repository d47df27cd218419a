#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/error.h"

namespace pinplot {
namespace {

struct StrictCase {
  const char* text;
  double value;
  const char* fault;
};

TEST(StrictReading, AcceptsWholeDecimalNumbersOnly) {
  const StrictCase cases[] = {
      {"49", 49, "plain digits"},
      {"  16.45 ", 16.45, "blanks around the number are allowed"},
      {"-2.5", -2.5, "a sign is part of the number"},
      {"+7", 7, "a plus sign too"},
      {".5", 0.5, "no digit before the point"},
      {"1E3", 1000, "an exponent"},
      {"09", 9, "a leading zero (ambiguity digits read as such)"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(readStrict(c.text), c.value) << c.fault;
}

TEST(StrictReading, RejectsAnythingElseWithTypeMismatch) {
  for (const char* text : {"", " ", "4 9", "12a", "a12", "1.2.3", "-", ".", "1E", "12,5", "\r", "N", "1D3", "9049.0D78", "2d1"}) {
    try {
      readStrict(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const PinplotError& e) {
      EXPECT_EQ(e.number(), 13) << text;
    }
  }
}

// Plain decimals are read by a short path of their own; every value must be the bit-exact
// value strtod gives, at the edges of that path (15 significant digits, 22 decimals) and past
// them, and for many digit strings such as positions carry.
TEST(StrictReading, GivesStrtodsValueBitForBit) {
  std::vector<std::string> texts = {"0",  "-0", "0.1", "0.3", "45.5063333333333", "-122.676583333333",
                                    "999999999999999", "9999999999999999", "123456789012345.6",
                                    "0.0000000000000000000001", "0.00000000000000000000001", "1.7976931348623157",
                                    "000000000000000000012.5", "5.", "-.25", "4916.45", "12311.12",
                                    // digits read as one whole number: up to 2^53 exactly, then past it
                                    "9007199254740992", "9007199254740993", "900719925474099.3", "0.9007199254740993",
                                    "9007199254740992.5", "-0.0000000000000009007199254740991"};
  // Positions in the forms the decoders read: degrees with 1 to 15 digits after the point.
  std::uint64_t seed = 12345;
  for (int n = 0; n < 5000; ++n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const int whole = static_cast<int>((seed >> 33) % 18000);
    const int places = 1 + static_cast<int>((seed >> 20) % 15);
    std::string fraction = std::to_string(seed % 1000000000000000ULL);
    fraction.resize(static_cast<std::size_t>(places), '7');
    texts.push_back(((seed >> 60) & 1 ? "-" : "") + std::to_string(whole / 100) + "." + fraction);
  }
  for (const std::string& text : texts) {
    const double expected = std::strtod(text.c_str(), nullptr);
    const double value = readStrict(text);
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
  }
}

// Number texts and rounded forms are formed by exact integer arithmetic for the usual range;
// every value must give printf's text ("%.15G", and "%.14e" digits for the rounding): random
// positions, ties at the 16th digit (k / 32768 has exactly 15 decimals), powers of ten and their
// neighbours, and the ends of the exact range.
TEST(NumberText, MatchesPrintfForManyValues) {
  std::vector<double> values = {0.1, 0.5, 1, 9.999999999999995, 9.9999999999999964, 99999999999999.95,
                                999999999999999.4, 999999999999999.6, 1e15, 1e-5, 1.5e-5, 0.0001, 0.00009999999999999999,
                                123456789.123456789, 45.50633333333333, -122.67658333333334, 1e-300, 1.7976931348623157e308};
  for (int k = 32768; k < 32768 + 2000; ++k) values.push_back(k / 32768.0);
  for (int e = -6; e <= 16; ++e) {
    const double p = std::pow(10.0, e);
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(p);
    values.push_back(std::nextafter(p, 1e300));
  }
  std::uint64_t seed = 777;
  for (int n = 0; n < 20000; ++n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
    values.push_back((unit * 360.0 - 180.0) * std::pow(10.0, static_cast<int>(seed % 9) - 4));
  }
  for (const double v : values) {
    for (const double value : {v, -v}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.15G", value);
      EXPECT_EQ(numberText(value), expected) << value;
    }
  }
}

TEST(LenientReading, ReadsTheLeadingNumberAndNeverFails) {
  const StrictCase cases[] = {
      {"60", 60, "plain"},
      {"abc", 0, "no number reads as 0"},
      {"", 0, "empty reads as 0"},
      {" 1 2 ", 12, "blanks anywhere are ignored"},
      {"45.5xyz", 45.5, "the rest after the number is ignored"},
      {"-12.25,N", -12.25, "stops at a comma"},
      {"3e2x", 300, "an exponent"},
      {"1e", 1, "an exponent without digits is not part of it"},
      {"49.0D78", 49, "a D is no exponent: it ends the number"},
      {"2d1", 2, "nor is a lower-case d"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(readLenient(c.text), c.value) << c.fault;
}

TEST(NumberText, FifteenSignificantDigitsNoTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {49.0 + 16.45 / 60.0, "49.2741666666667"}, {0.5, "0.5"},   {-45.5, "-45.5"},
      {45, "45"},                                 {0, "0"},       {-0.0, "0"},
      {122.0 + 40.595 / 60.0, "122.676583333333"}, {-0.25, "-0.25"}, {1e20, "1E+20"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text);
}

TEST(FourDecimal, RoundsToFourPlaces) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {49.2741666666667, "49.2742"}, {0.5, "0.5000"},     {-45.5, "-45.5000"},  {0, "0.0000"},
      {33.41725, "33.4173"},         {0.00005, "0.0001"}, {-0.00004, "0.0000"}, {9.99996, "10.0000"},
      {112.129, "112.1290"},         {123456.78901, "123456.7890"},
  };
  for (const auto& c : cases) EXPECT_EQ(fourDecimal(c.value), c.text) << c.value;
}

TEST(FixedDecimals, RoundsToTheGivenPlaces) {
  const struct {
    double value;
    int places;
    const char* text;
  } cases[] = {
      {-120.5, 5, "-120.50000"},  {45.123455, 5, "45.12346"}, {41.999995, 5, "42.00000"},
      {-0.000004, 5, "0.00000"},  {2.5, 0, "3"},              {-122.676583333333, 5, "-122.67658"},
      {999.99995, 4, "1000.0000"}, {0.000123456789, 14, "0.00012345678900"}, {0.0000004, 0, "0"},
      {-0.6, 0, "-1"},            {1e20, 2, "100000000000000000000.00"},  {12.5, 14, "12.50000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixedDecimals(c.value, c.places), c.text) << c.value;
}

// A shown number's value stands in for reading its text back: it must be the strict reading of
// the text bit for bit, for positions, ties, both ends of fixed notation, scientific texts, a
// negative zero and fixed texts too long for the exact digits.
TEST(ShownNumber, ValueIsTheStrictReadingOfItsText) {
  std::vector<double> values = {0.0, -0.0, 0.5, 45.50633333333333, -122.67658333333334, 9.99996, 0.00005, 1e-5,
                                1.5e-5, 0.0001, 99999999999999.95, 999999999999999.6, 1e15, 1e20, 1e-300,
                                1.7976931348623157e308, 123456789.123456789};
  for (int k = 32768; k < 32768 + 500; ++k) values.push_back(k / 32768.0);
  std::uint64_t seed = 4242;
  for (int n = 0; n < 5000; ++n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
    values.push_back((unit * 360.0 - 180.0) * std::pow(10.0, static_cast<int>(seed % 9) - 4));
  }
  const auto expectReadsAs = [](const ShownNumber& shown, double from) {
    const StrictReading read = readStrictChecked(shown.text);
    ASSERT_EQ(shown.value.has_value(), read.error == 0) << shown.text << " from " << from;
    if (shown.value) {
      EXPECT_EQ(std::memcmp(&*shown.value, &read.value, sizeof read.value), 0) << shown.text;
    }
  };
  for (const double v : values) {
    for (const double value : {v, -v}) {
      EXPECT_EQ(shownNumber(value).text, numberText(value)) << value;
      expectReadsAs(shownNumber(value), value);
      EXPECT_EQ(shownFourDecimal(value).text, fourDecimal(value)) << value;
      expectReadsAs(shownFourDecimal(value), value);
      expectReadsAs(shownFixedDecimals(value, 14), value);
    }
  }
}

}  // namespace
}  // namespace pinplot
