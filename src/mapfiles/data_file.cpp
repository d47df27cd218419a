#include "mapfiles/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "mapfiles/save_run.h"

namespace pinplot {

namespace {

[[noreturn]] void throwErrno(int error) { throw std::system_error(error, std::generic_category()); }

void writeFully(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno);
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool countsAsLines(std::string_view text, std::size_t count) { return splitLines(text).size() > count; }

}  // namespace

AppendFile::AppendFile(const WorkDir& dir, std::string_view name, Stamped stamped)
    : path_(dir.pathOf(name)), stamped_(stamped) {}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AppendFile::open() {
  if (fd_ >= 0) throw PinplotError(kFileAlreadyOpen);
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) throwErrno(errno);
  if (stamped_ == Stamped::Yes) opened_ = stampOfDescriptor(fd_);
}

void AppendFile::writeLine(std::string_view line) {
  if (fd_ < 0) throw PinplotError(kBadFileName);
  pending_.append(line);
  pending_.append(kLineEnd);
}

void AppendFile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  std::string text = std::move(pending_);
  pending_.clear();
  int error = 0;
  try {
    writeFully(fd, text);
  } catch (const std::system_error& e) {
    error = e.code().value();
  }
  if (stamped_ == Stamped::Yes) closed_ = stampOfDescriptor(fd);
  if (::close(fd) != 0 && error == 0) error = errno;
  written_ = std::move(text);
  if (error != 0) throwErrno(error);
}

void appendStatements(SaveRun& run, AppendFile& file, const std::vector<const std::string*>& lines) {
  run.statement([&] { file.open(); });
  for (const std::string* line : lines) run.statement([&] { file.writeLine(*line); });
  run.statement([&] { file.close(); });
}

std::vector<std::string> readLeadingLines(const std::filesystem::path& path, std::size_t count) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwErrno(errno);
  std::string content;
  char buffer[4096];
  int error = 0;
  // Read until a line past the wanted ones has begun (so theirs are complete) or the file ends.
  while (!countsAsLines(content, count)) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) throwErrno(error);
  std::vector<std::string> lines = splitLines(content);
  if (lines.size() > count) lines.resize(count);
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

void rewriteStationNowFile(SaveRun& run, std::string_view name, std::string_view previousName,
                           const std::string& newLine, const std::string& station) {
  const WorkDir& dir = run.dir();
  if (dir.exists(previousName)) run.statement([&] { dir.remove(previousName); });
  std::vector<std::string> earlier;
  if (dir.exists(name)) {
    run.statement([&] { dir.preserveAs(name, previousName); });
    run.statement([&] { earlier = dir.readLines(name); });
  }
  std::vector<std::string> lines{newLine};
  for (std::string& line : earlier) {
    if (!icontains(line, station)) lines.push_back(std::move(line));
  }
  run.statement([&] { dir.replaceAtomically(name, joinLines(lines)); });
}

}  // namespace pinplot
