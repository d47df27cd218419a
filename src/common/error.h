// The one error type every procedure throws and catches. It carries the error number and the
// description the error records show ("ERROR  13Type mismatch in SUB GPGGA ...").
#pragma once

#include <stdexcept>
#include <string>

namespace pinplot {

enum ErrorNumber : int {
  kInvalidCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kBadFileName = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The description the error records carry for an error number.
std::string errorDescription(int number);

class PinplotError : public std::runtime_error {
 public:
  explicit PinplotError(int number);
  PinplotError(int number, const std::string& description);
  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

// Any exception seen by a step's error handler, as the number and description it records.
// Exceptions from the standard library (file system, allocation, ranges) get the nearest number.
PinplotError asPinplotError(const std::exception& e);

// A failed system call's errno as the error the records carry (53 file not found, 70 permission
// denied, 61 disk full, 57 device I/O error, 75 path/file access error for the rest).
[[noreturn]] void throwForErrno(int errnum);

}  // namespace pinplot
