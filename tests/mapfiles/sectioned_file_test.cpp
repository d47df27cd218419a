// A whole sectioned file written through the file sink: bodies made of many small pieces, of
// one piece longer than the sink's buffer, and empty, each followed by its padding and trailer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapfiles/sectioned_file.h"
#include "support/test_world.h"

namespace pinplot::testing {
namespace {

// Consumes `expected` at the front of `rest`; false when it is not there.
bool take(std::string_view& rest, std::string_view expected) {
  if (rest.substr(0, expected.size()) != expected) return false;
  rest.remove_prefix(expected.size());
  return true;
}

void skipPadding(std::string_view& rest) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\r' || rest.front() == '\n')) rest.remove_prefix(1);
}

TEST(SectionedFile, WholeFileHoldsEveryPieceInOrderWhateverTheirSize) {
  TestWorld world;
  std::vector<std::string> pieces;
  for (int n = 0; n < 9000; ++n) pieces.push_back("<trkpt n=\"" + std::to_string(n) + "\"/>");
  std::string manySmall;
  for (const std::string& piece : pieces) manySmall += piece;
  const std::string oneLong(150000, 'x');
  const std::vector<std::string> bodies = {"<head/>", manySmall, oneLong, "", "<tail/>"};
  std::vector<SectionSource> sections;
  sections.push_back({[&](FileSink& sink) { sink.write(bodies[0]); }, "</h>"});
  sections.push_back({[&](FileSink& sink) {
                        for (const std::string& piece : pieces) sink.write(piece);
                      },
                      "</many>"});
  sections.push_back({[&](FileSink& sink) {
                        sink.write("");
                        sink.write(oneLong);
                      },
                      "</long>"});
  sections.push_back({[](FileSink&) {}, "</empty>"});
  sections.push_back({[&](FileSink& sink) { sink.write(bodies[4]); }, ""});

  SectionedFile file("doc.xml", "docSPARE.tmp");
  file.writeWhole(world.dir, sections);

  const std::string content = world.file("doc.xml");
  std::string_view rest = content;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    ASSERT_TRUE(take(rest, bodies[i])) << "body " << i << " at offset " << content.size() - rest.size();
    skipPadding(rest);
    ASSERT_TRUE(take(rest, sections[i].trailer)) << "trailer " << i;
  }
  EXPECT_TRUE(rest.empty());
  EXPECT_TRUE(file.intact(world.dir, sections.size()));
}

}  // namespace
}  // namespace pinplot::testing
