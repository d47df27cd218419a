/*
 * Checks the cache that spares the writer from rereading its history files, along with the two
 * helpers beneath it: the split that finds a line's third field and the set that searches a text
 * for many names. The cache answers two questions, a file's last non-empty line and whether a name
 * from the file occurs in a given line. The memo tests ask, append as the writer does or change
 * the file by hand, and ask again. The filesRead count shows whether an answer came from memory or
 * from the disk.
 */
#include "mapfiles/map_file_cache.h"

#include <gtest/gtest.h>

#include <random>

#include "mapfiles/data_file.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

TEST_F(WorldTest, TheLastNonEmptyLineIsFoundFromTheEnd) {
  const std::string longLine(10000, 'x');  // spans several of the chunks read backwards
  // The cases mix CR LF, LF and CR endings, since each of them can end a line. A file with only
  // empty lines, or none, gives an empty string, unlike a missing file, which gives no value.
  const struct {
    std::string content;
    std::string last;
  } cases[] = {
      {"a\r\nb\r\n", "b"},
      {"a\r\nb", "b"},
      {"a\nb\n\n\n", "b"},
      {"a\rb\r\r", "b"},
      {"a\r\n\r\n\r\n", "a"},
      {"\r\n\r\n", ""},
      {"", ""},
      {"first\r\n" + longLine + "\r\n", longLine},
      {"first\r\nlast" + std::string(9000, '\n'), "last"},
      {longLine, longLine},
  };
  for (const auto& c : cases) {
    world.writeFile("pinplot.mxf", c.content);
    // A new cache for each case, because all cases reuse one file name and must not be answered
    // from the one before.
    MapFileCache cache;
    EXPECT_EQ(cache.lastNonEmptyLine(world.dir, "pinplot.mxf"), c.last) << c.content.substr(0, 20);
  }
  MapFileCache cache;
  EXPECT_EQ(cache.lastNonEmptyLine(world.dir, "missing.mxf"), std::nullopt);
}

// A third field that is present but blank gives an empty string; fewer than two commas give no
// value. Quotes do not protect a comma: "a,b",c,d splits into "a then b" then c, so the third
// field is c.
TEST(ThirdCommaField, SplitsAtEveryCommaAndTrimsBlanks) {
  const struct {
    const char* line;
    std::optional<std::string> third;
  } cases[] = {
      {"45.5, -122.5, A-1430, 12/15/2026 1430, N0CALL", "A-1430"},
      {"a,b,c", "c"},
      {"a,b,", ""},
      {"a, b,   \t", ""},
      {"a,b", std::nullopt},
      {"", std::nullopt},
      {"\"a,b\",c,d", "c"},
  };
  for (const auto& c : cases) EXPECT_EQ(thirdCommaField(c.line), c.third) << c.line;
}

// The filtered search answers exactly as looking for every name in the text does.
TEST(NameSet, FindsExactlyTheNamesThatOccur) {
  // The fixed seed gives the same names and texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Only eight characters, so that short names turn up in the texts often enough to test both
  // answers.
  const std::string alphabet = "AB-12:, ";
  auto randomText = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 20; ++round) {
    NameSet set;
    std::vector<std::string> names;
    const int count = 1 + static_cast<int>(random() % 3000);
    for (int k = 0; k < count; ++k) {
      names.push_back(randomText(3 + random() % 6));
      set.insert(names.back());
    }
    for (int probe = 0; probe < 200; ++probe) {
      // From 0 to 39 characters, while names have 3 to 8, so some texts are too short to contain
      // any name.
      const std::string text = randomText(random() % 40);
      bool expected = false;
      // The plain search through every name is the reference that the set's answer must equal.
      for (const std::string& name : names) expected = expected || text.find(name) != std::string::npos;
      ASSERT_EQ(set.anyOccursIn(text), expected) << text << " among " << count;
    }
  }
}

class MemoTest : public WorldTest {
 protected:
  // Appends as the writer does, telling the memos.
  void writerAppends(const std::string& name, const std::string& line) {
    AppendFile file(world.dir, name, AppendFile::Stamped::Yes);
    file.open();
    file.writeLine(line);
    file.close();
    // Both memos are told once the file is closed, with the stamps from opening and closing and
    // the text written, so they can follow the append without reading the file.
    cache.appendedLines(name, file.openedStamp(), file.closedStamp(), file.written());
    cache.appendedNames(name, file.openedStamp(), file.closedStamp(), file.written());
  }
  MapFileCache cache;
};

// The first question reads the file. The writer's append is then learned from memory: a-1430
// matches A-1430 whatever the case, and the count stays at 1. The change by hand bypasses the
// memos, so the next question must read again.
TEST_F(MemoTest, AFileIsReadOnceWhileOnlyTheWriterChangesIt) {
  world.writeFile("pinplotNGTOPO.txt", "45, -122, B-1200, x\r\n");
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, A-1430, d, N0CALL"), false);
  EXPECT_EQ(cache.filesRead(), 1u);
  writerAppends("pinplotNGTOPO.txt", "45, -122, A-1430, d, N0CALL");
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, a-1430, d, K7ABC"), true);
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, B-1200, d, K7ABC"), true);
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, C-1200, d, K7ABC"), false);
  EXPECT_EQ(cache.filesRead(), 1u);

  world.writeFile("pinplotNGTOPO.txt", world.file("pinplotNGTOPO.txt") + "1, 2, C-1200\r\n");  // by hand
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, C-1200, d, K7ABC"), true);
  EXPECT_EQ(cache.filesRead(), 2u);
}

TEST_F(MemoTest, TheLastLineFollowsTheWritersAppends) {
  world.writeFile("pinplot.mxf", "one\r\n");
  EXPECT_EQ(cache.lastNonEmptyLine(world.dir, "pinplot.mxf"), "one");
  writerAppends("pinplot.mxf", "two");
  EXPECT_EQ(cache.lastNonEmptyLine(world.dir, "pinplot.mxf"), "two");
  EXPECT_EQ(cache.filesRead(), 1u);
}

// Appending "o" completes the unfinished "tw". Neither the remembered line nor the appended text
// alone is the right answer, "two", so a second read is expected.
TEST_F(MemoTest, AnAppendToAFileWithoutAFinalLineEndIsReadAfresh) {
  world.writeFile("pinplot.mxf", "one\r\ntw");
  EXPECT_EQ(cache.lastNonEmptyLine(world.dir, "pinplot.mxf"), "tw");
  writerAppends("pinplot.mxf", "o");
  EXPECT_EQ(cache.lastNonEmptyLine(world.dir, "pinplot.mxf"), "two");
  EXPECT_EQ(cache.filesRead(), 2u);
}

// The file did not exist before the append, so the written text is its whole content and the
// answer needs no read at all.
TEST_F(MemoTest, AFileCreatedByTheWriterNeedsNoReading) {
  writerAppends("pinplotNGTOPO.txt", "45, -122, A-1430, d, N0CALL");
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "x, y, A-1430, z"), true);
  EXPECT_EQ(cache.filesRead(), 0u);
}

// The cache was told of "one", but it must notice that the file is gone and not answer from
// memory.
TEST_F(MemoTest, ADeletedFileIsNoLongerAnswered) {
  writerAppends("pinplot.mxf", "one");
  std::filesystem::remove(world.root / "pinplot.mxf");
  EXPECT_EQ(cache.lastNonEmptyLine(world.dir, "pinplot.mxf"), std::nullopt);
}

TEST_F(MemoTest, NamesAreFoundWhateverTheirNumberAndLength) {
  std::string content;
  for (int k = 0; k < 5000; ++k) content += "1, 2, P" + std::to_string(k) + "-0000, x\r\n";
  world.writeFile("pinplotNGTOPO.txt", content);
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, P4999-0000, d"), true);
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, p17-0000, d"), true);
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "45, -122, P5000-0000, d"), false);
  // The name has to occur in the line, not the line in a name: P1-0000 is in the file, yet "P1"
  // does not match.
  EXPECT_EQ(cache.holdsNameWithin(world.dir, "pinplotNGTOPO.txt", "P1"), false);  // shorter than every name
}

}  // namespace
}  // namespace pinplot
