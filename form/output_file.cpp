// SPDX-License-Identifier: MIT
// --output FILE: checked before the form, written only with the answers.
#include "output_file.h"

#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morvane::form {

namespace {

// Splits the work into an early probe and a late write, linked by the descriptor.
// PrepareOutputFile leaves fd at -1 for a missing file, and WriteOutputFile takes a negative fd as
// the sign to create it. Neither open truncates, so old contents last until the answers are ready.
constexpr int kOpenFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;

// Reads errno, so it has to run before close() or another call can change it.
std::string Cannot(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

// The folder a new file at `path` would go in.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool PrepareOutputFile(const std::string& path, int& fd, std::string& error) {
  fd = open(path.c_str(), kOpenFlags);
  if (fd >= 0) return true;
  if (errno != ENOENT) return error = Cannot(path), false;
  // A missing folder also gives ENOENT above; it fails here, and access() sets the errno reported.
  if (access(FolderOf(path).c_str(), W_OK | X_OK) != 0) return error = Cannot(path), false;
  return true;
}

bool WriteOutputFile(const std::string& path, int fd, std::string_view answers, std::string& error) {
  if (fd < 0) fd = open(path.c_str(), kOpenFlags | O_CREAT, 0600);
  if (fd < 0) return error = Cannot(path), false;
  struct stat st {};
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Only regular files are truncated, since ftruncate fails on a FIFO or terminal.
  if (regular && ftruncate(fd, 0) != 0) {
    error = Cannot(path);
    close(fd);
    return false;
  }
  if (!WriteAll(fd, answers)) {
    error = std::string("cannot write the answers: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (close(fd) != 0) return error = Cannot(path), false;
  return true;
}

}  // namespace morvane::form
