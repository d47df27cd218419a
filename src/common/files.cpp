#include "common/files.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "common/error.h"
#include "common/text.h"

namespace fs = std::filesystem;

namespace pinplot {

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

[[noreturn]] void throwForErrno(int error) {
  switch (error) {
    case ENOENT: throw PinplotError(kFileNotFound);
    case EACCES:
    case EPERM:
    case EROFS: throw PinplotError(kPermissionDenied);
    case ENOSPC: throw PinplotError(kDiskFull);
    case EIO: throw PinplotError(kDeviceIoError);
    default: throw PinplotError(kPathFileAccessError);
  }
}

void writeFile(const fs::path& path, std::string_view content, const char* mode) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (!file) throwForErrno(errno);
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) throwForErrno(written ? errno : writeError);
}

std::string joinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace

WorkDir::WorkDir(fs::path root) : root_(std::move(root)) {}

std::string WorkDir::rootText() const { return root_.string(); }

fs::path WorkDir::pathOf(std::string_view name) const {
  fs::path exact = root_ / fs::path(std::string(name));
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  const fs::path parent = exact.parent_path();
  const std::string leaf = exact.filename().string();
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    if (iequals(it->path().filename().string(), leaf)) return it->path();
  }
  return exact;
}

bool WorkDir::exists(std::string_view name) const {
  std::error_code ec;
  // One look-up when the name is spelt as on disk; the directory scan only otherwise.
  if (fs::exists(root_ / fs::path(std::string(name)), ec)) return true;
  return fs::exists(pathOf(name), ec);
}

std::string WorkDir::readAll(std::string_view name) const {
  const fs::path path = pathOf(name);
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw PinplotError(kPathFileAccessError);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throwForErrno(errno);
  std::string content;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw PinplotError(kDeviceIoError);
  return content;
}

std::vector<std::string> WorkDir::readLines(std::string_view name) const {
  return splitLines(readAll(name));
}

void WorkDir::writeAll(std::string_view name, std::string_view content) const {
  writeFile(pathOf(name), content, "wb");
}

void WorkDir::appendText(std::string_view name, std::string_view content) const {
  writeFile(pathOf(name), content, "ab");
}

void WorkDir::appendLines(std::string_view name, const std::vector<std::string>& lines) const {
  appendText(name, joinCrLf(lines));
}

void WorkDir::writeLines(std::string_view name, const std::vector<std::string>& lines) const {
  writeAll(name, joinCrLf(lines));
}

void WorkDir::replaceAtomically(std::string_view name, std::string_view content) const {
  const fs::path target = pathOf(name);
  fs::path temporary = target;
  temporary += ".partial";
  writeFile(temporary, content, "wb");
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw PinplotError(kPathFileAccessError);
  }
}

void WorkDir::remove(std::string_view name) const {
  std::error_code ec;
  const fs::path path = pathOf(name);
  if (!fs::exists(path, ec)) throw PinplotError(kFileNotFound);
  // A directory of that name is not a file to delete, even an empty one.
  if (fs::is_directory(path, ec)) throw PinplotError(kPathFileAccessError);
  if (!fs::remove(path, ec) || ec) throwForErrno(ec.value());
}

void WorkDir::preserveAs(std::string_view name, std::string_view copyName) const {
  const fs::path from = pathOf(name);
  const fs::path to = root_ / fs::path(std::string(copyName));
  std::error_code ec;
  if (fs::is_directory(from, ec)) throw PinplotError(kPathFileAccessError);
  fs::create_hard_link(from, to, ec);
  if (!ec) return;
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::file_exists) throwForErrno(ec.value());
  // A file system without hard links gets a copy instead.
  ec.clear();
  fs::copy_file(from, to, fs::copy_options::none, ec);
  if (ec) throwForErrno(ec.value());
}

std::optional<std::uintmax_t> WorkDir::sizeOf(std::string_view name) const {
  std::error_code ec;
  const auto size = fs::file_size(pathOf(name), ec);
  if (ec) return std::nullopt;
  return size;
}

}  // namespace pinplot
