// Storing downloaded files in the working directory: whole, in place, permissions kept.
#include "common/file_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

class FileStoreTest : public ::testing::Test {
 protected:
  FileStoreTest() {
    dir = fs::temp_directory_path() / ("pinfetch-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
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
    fs::remove(dir / "target");
    if (c.oldMode) {
      std::ofstream(dir / "target") << "an old and much longer content than the new one, which must vanish";
      fs::permissions(dir / "target", static_cast<fs::perms>(*c.oldMode));
    }
    storeFile(pinplot::WorkDir(dir), "target", c.bytes);
    EXPECT_EQ(content("target"), c.bytes) << c.what;
    EXPECT_EQ(mode("target"), c.newMode) << c.what;
  }
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), {}), std::vector<fs::path>{dir / "target"})
      << "no temporary file stays";
}

TEST_F(FileStoreTest, AFileThatCannotBeWrittenLeavesTheTargetAlone) {
  fs::create_directory(dir / "data");
  EXPECT_THROW(storeFile(pinplot::WorkDir(dir), "data", "bytes"), pinplot::PinplotError);
  EXPECT_TRUE(fs::is_directory(dir / "data"));

  // The temporary file beside the target cannot be made: the target keeps its old content.
  std::ofstream(dir / "pinplot") << "old";
  fs::create_directory(dir / "pinplot.partial");
  EXPECT_THROW(storeFile(pinplot::WorkDir(dir), "pinplot", "new"), pinplot::PinplotError);
  EXPECT_EQ(content("pinplot"), "old");
}

}  // namespace
}  // namespace pinplot
