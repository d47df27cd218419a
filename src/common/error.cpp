/*
 * Turns failures of several kinds into one numbered error with a fixed text. An exception is
 * sorted by its dynamic type and a failed system call by its errno; system errors from both routes
 * go through the same table from code to number, and the number selects the description. Whatever
 * fits no case still gets a number, so a handler has something to record.
 */
#include "common/error.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace pinplot {

std::string errorDescription(int number) {
  switch (number) {
    case kInvalidCall: return "Invalid procedure call or argument";
    case kOverflow: return "Overflow";
    case kSubscriptOutOfRange: return "Subscript out of range";
    case kTypeMismatch: return "Type mismatch";
    case kOutOfStringSpace: return "Out of string space";
    case kBadFileName: return "Bad file name or number";
    case kFileNotFound: return "File not found";
    case kBadFileMode: return "Bad file mode";
    case kFileAlreadyOpen: return "File already open";
    case kDeviceIoError: return "Device I/O error";
    case kDiskFull: return "Disk full";
    case kInputPastEnd: return "Input past end of file";
    case kPermissionDenied: return "Permission denied";
    case kPathFileAccessError: return "Path/File access error";
    case kPathNotFound: return "Path not found";
    // 7 has no name in `ErrorNumber`; `asPinplotError` uses it for a failed allocation.
    case 7: return "Out of memory";
    default: return "Application-defined or object-defined error";
  }
}

PinplotError::PinplotError(int number) : PinplotError(number, errorDescription(number)) {}

PinplotError::PinplotError(int number, const std::string& description)
    : std::runtime_error(description), number_(number), description_(description) {}

namespace {

int numberForErrorCode(const std::error_code& code) {
  const auto value = static_cast<std::errc>(code.value());
  // Other categories number their values independently, so matching those against errno values
  // would pick an unrelated case.
  if (code.category() != std::generic_category() && code.category() != std::system_category()) {
    return kPathFileAccessError;
  }
  switch (value) {
    case std::errc::no_such_file_or_directory: return kFileNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::read_only_file_system: return kPermissionDenied;
    case std::errc::no_space_on_device: return kDiskFull;
    case std::errc::is_a_directory:
    case std::errc::not_a_directory: return kPathFileAccessError;
    case std::errc::io_error: return kDeviceIoError;
    default: return kPathFileAccessError;
  }
}

}  // namespace

// ENOENT, for example, is thrown as number 53 with the text "File not found".
void throwForErrno(int errnum) { throw PinplotError(numberForErrorCode(std::error_code(errnum, std::generic_category()))); }

PinplotError asPinplotError(const std::exception& e) {
  // Copying an error that is already of this type keeps a description given to its constructor,
  // which rebuilding it from the number would replace with the standard text.
  if (const auto* own = dynamic_cast<const PinplotError*>(&e)) return *own;
  if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
    return PinplotError(numberForErrorCode(fs->code()));
  }
  if (const auto* sys = dynamic_cast<const std::system_error*>(&e)) {
    return PinplotError(numberForErrorCode(sys->code()));
  }
  if (dynamic_cast<const std::bad_alloc*>(&e)) return PinplotError(7);
  if (dynamic_cast<const std::out_of_range*>(&e)) return PinplotError(kSubscriptOutOfRange);
  return PinplotError(kInvalidCall);
}

}  // namespace pinplot
