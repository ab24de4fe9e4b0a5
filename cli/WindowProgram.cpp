// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/WindowProgram.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "platform/safefile.h"

namespace cli {
namespace {

constexpr const char* kWindowProgram = "Vimra2";

// This program's folder, as the system started it (links followed), or
// the reason it cannot be had.
bool OwnFolder(std::string& folder, int& error) {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) {
    error = length < 0 ? errno : ENOENT;
    return false;
  }
  folder.assign(path.data(), static_cast<std::size_t>(length));
  folder.erase(folder.rfind('/'));
  return true;
}

}  // namespace

int StartWindowProgram(char* const* argv, std::ostream& err) {
  std::string here;
  int error = 0;
  if (!OwnFolder(here, error)) {
    err << "Vimra2: Kan ikke starte vinduesprogrammet: programmets egen mappe kan ikke findes "
           "(/proc/self/exe): "
        << rtl::SystemErrorText(error) << '\n'
        << std::flush;
    return 1;
  }
  const std::array<std::string, 2> places = {
      here + "/" VIMRA_WINDOW_PROGRAM_DIR "/" + kWindowProgram,
      here + "/libexec/vimra2/" + kWindowProgram};
  // The first place's reason, unless a later one exists and fails otherwise.
  std::string failed;
  for (const std::string& place : places) {
    execv(place.c_str(), argv);
    if (failed.empty() || (error == ENOENT && errno != ENOENT)) {
      failed = place;
      error = errno;
    }
  }
  err << "Vimra2: Kan ikke starte vinduesprogrammet " << failed << ": "
      << (error == ENOENT ? std::string("filen findes ikke") : rtl::SystemErrorText(error)) << '\n'
      << std::flush;
  return 1;
}

}  // namespace cli
