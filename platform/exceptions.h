// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

// Base of every error the program reports to the user and then carries on.
// The message is shown as it stands; the error display adds the final ".".
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
  // The whole message; what() ends at a NUL that the quoted input may hold.
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// A text that is not a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Trapped floating-point faults.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// File and printer errors of the result log.
// A file that cannot be made, or written whole: the message names the file
// and, when the system said why, the reason in Danish
// (rtl::SystemErrorText).
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName, int error = 0);
};

class EWriteError : public Exception {
 public:
  explicit EWriteError(const std::string& fileName, int error = 0);
};

class EPrinter : public Exception {
 public:
  using Exception::Exception;
  static EPrinter NoDefaultPrinter() {
    return EPrinter("There is no default printer currently selected");
  }
};

}  // namespace rtl
