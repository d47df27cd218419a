// Storing downloaded files in the working directory: whole, in place, permissions kept.
#include "common/file_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/files.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own. The process number and the test's name are both
// in its path, so test processes running side by side do not disturb each other.
class FileStoreTest : public ::testing::Test {
 protected:
  FileStoreTest() {
    dir = fs::temp_directory_path() / ("pinfetch-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The mask belongs to the whole process and decides the modes of new files, so it is fixed
    // here and put back in the destructor. With 022, 0666 becomes 0644 and 0777 becomes 0755, the
    // two modes expected for new files below.
    previousMask = ::umask(022);
  }
  ~FileStoreTest() override {
    ::umask(previousMask);
    fs::remove_all(dir);
  }
  std::string content(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  unsigned mode(const std::string& name) {
    struct stat st {};
    ::stat((dir / name).c_str(), &st);
    // Drops the file type and keeps the permission bits with set-user-ID, set-group-ID and sticky.
    // If stat fails, the zeroed struct makes the result 0.
    return st.st_mode & 07777;
  }
  fs::path dir;
  mode_t previousMask = 022;
};

TEST_F(FileStoreTest, ReplacedWholeWithItsPermissionsKept) {
  struct Case {
    const char* what;
    std::optional<unsigned> oldMode;  // nothing: no file there before
    std::string bytes;
    unsigned newMode;
  };
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  const std::string elf("\x7f" "ELF\2\1\1", 7);
  const std::vector<Case> cases{
      {"a new data file", std::nullopt, "data", 0644},
      {"a new program", std::nullopt, elf + "program", 0755},
      {"a new script", std::nullopt, "#!/bin/sh\nexit 0\n", 0755},
      {"a program replacing a program", 0755, elf + "new", 0755},
      {"a program file keeps its mode whatever comes", 0750, "not a program any more", 0750},
      {"a data file does not become a program", 0640, elf, 0640},
  };
  for (const Case& c : cases) {
    // Without this, a case that expects no earlier file would inherit the mode of the one before
    // it.
    fs::remove(dir / "target");
    if (c.oldMode) {
      std::ofstream(dir / "target") << "an old and much longer content than the new one, which must vanish";
      fs::permissions(dir / "target", static_cast<fs::perms>(*c.oldMode));
    }
    storeFile(pinplot::WorkDir(dir), "target", c.bytes);
    EXPECT_EQ(content("target"), c.bytes) << c.what;
    EXPECT_EQ(mode("target"), c.newMode) << c.what;
  }
  // The directory must hold exactly one entry after all the cases, so a temporary left by any of
  // them would show here.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), {}), std::vector<fs::path>{dir / "target"})
      << "no temporary file stays";
}

TEST_F(FileStoreTest, AFileThatCannotBeWrittenLeavesTheTargetAlone) {
  fs::create_directory(dir / "data");
  EXPECT_THROW(storeFile(pinplot::WorkDir(dir), "data", "bytes"), pinplot::PinplotError);
  EXPECT_TRUE(fs::is_directory(dir / "data"));

  // The temporary file beside the target cannot be made (its name, longer than the target's,
  // is too long for the file system): the target keeps its old content.
  const std::string longName(250, 'p');
  // A name of 250 bytes fits the usual limit of 255, but leaves only five bytes for whatever a
  // temporary's name adds.
  std::ofstream(dir / longName) << "old";
  EXPECT_THROW(storeFile(pinplot::WorkDir(dir), longName, "new"), pinplot::PinplotError);
  EXPECT_EQ(content(longName), "old");
}

// Files staged together: written into private temporaries, then all put in place or none.
class StagedFilesTest : public FileStoreTest {
 protected:
  void stage(StagedFiles& staged, const std::string& name, const std::string& bytes) {
    TemporaryFile& file = staged.add(name);
    file.write(bytes);
  }
  // Sorted because directory iteration has no defined order. Temporaries are listed as well, which
  // lets the tests notice leftovers.
  std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(StagedFilesTest, EveryFileGoesInPlaceOnlyWhenAllAreStaged) {
  std::ofstream(dir / "pinplot") << "old program that is longer";
  fs::permissions(dir / "pinplot", static_cast<fs::perms>(0750));
  const WorkDir work(dir);
  StagedFiles staged(work);
  stage(staged, "pinplot", "#!/bin/sh\nnew\n");
  stage(staged, "help.txt", "first try");
  stage(staged, "help.txt", "new help");  // a later one of the same name wins
  EXPECT_EQ(content("pinplot"), "old program that is longer") << "nothing is in place before the end";
  EXPECT_FALSE(fs::exists(dir / "help.txt"));
  // At this point everything except pinplot is a temporary. They stay at 0600 until the end,
  // whatever mode the finished file is to have.
  for (const std::string& name : names()) {
    if (name != "pinplot") {
      EXPECT_EQ(mode(name), 0600u) << name << ": a staged file is private";
    }
  }
  staged.putAllInPlace();
  EXPECT_EQ(names(), (std::vector<std::string>{"help.txt", "pinplot"})) << "no temporary stays";
  EXPECT_EQ(content("pinplot"), "#!/bin/sh\nnew\n");
  EXPECT_EQ(content("help.txt"), "new help");
  // The replaced file's 0750 is kept, although a new file starting with "#!" would get 0755;
  // help.txt had no predecessor and gets the mode of a plain new file.
  EXPECT_EQ(mode("pinplot"), 0750u);
  EXPECT_EQ(mode("help.txt"), 0644u);
}

TEST_F(StagedFilesTest, AFailureLeavesEveryTargetAsItWas) {
  std::ofstream(dir / "a") << "old a";
  std::ofstream(dir / "c") << "old c";
  const WorkDir work(dir);
  {
    StagedFiles staged(work);
    stage(staged, "a", "new a");
    stage(staged, "b", "new b");
    stage(staged, "c", "new c");
    staged.discardAll();
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"})) << "a discarded run leaves no temporary";

  StagedFiles staged(work);
  stage(staged, "a", "new a");
  stage(staged, "b", "new b");
  TemporaryFile& last = staged.add("c");
  last.write("new c");
  // The third cannot be put in place once the first two are: its temporary is gone.
  fs::remove(last.path());
  // By then a and b may already have been put in place, so the failure has to undo them: a gets
  // its old content back, and b, which did not exist before, must disappear again.
  EXPECT_THROW(staged.putAllInPlace(), PinplotError);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(content("a"), "old a");
  EXPECT_EQ(content("c"), "old c");
}

TEST_F(StagedFilesTest, ADirectoryOfTheNameIsRefusedWhenStaged) {
  fs::create_directory(dir / "data");
  const WorkDir work(dir);
  StagedFiles staged(work);
  // The refusal comes from add itself, before any content is written, and leaves no entry behind
  // that a later putAllInPlace would trip over.
  EXPECT_THROW(staged.add("data"), PinplotError);
  EXPECT_TRUE(staged.empty());
}

}  // namespace
}  // namespace pinplot
