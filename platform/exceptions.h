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

// What the user is shown of an error: the whole message of the program's
// own errors, each NUL of a quoted input as the mark U+2400 in UTF-8 so that
// the text goes on past it; what() of any other.
inline std::string ShownMessage(const std::exception& error) {
  const auto* own = dynamic_cast<const Exception*>(&error);
  if (!own) return error.what();
  std::string text;
  for (const char c : own->Message()) {
    if (c == '\0') {
      text += "\xE2\x90\x80";
    } else {
      text += c;
    }
  }
  return text;
}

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
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName)
      : Exception("Cannot create file " + fileName) {}
};

class EWriteError : public Exception {
 public:
  EWriteError() : Exception("Failed to Save Stream") {}
};

class EPrinter : public Exception {
 public:
  using Exception::Exception;
  static EPrinter NoDefaultPrinter() {
    return EPrinter("There is no default printer currently selected");
  }
};

}  // namespace rtl
