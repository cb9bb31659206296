// SPDX-License-Identifier: MIT
// --output FILE on Windows: as on POSIX, a missing file made only when the
// answers are written, a regular file emptied only then; the path is UTF-8,
// opened by its Unicode name, the file not inherited by the checks.
#include "output_file.h"

#include "file_io.h"
#include "windows/wide_text.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

namespace morvane::form {

namespace {

constexpr int kOpenFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;

std::string Cannot(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

// The folder a new file at `path` would go in.
std::wstring FolderOf(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  return slash == 0 || (slash == 2 && path[1] == L':') ? path.substr(0, slash + 1) : path.substr(0, slash);
}

}  // namespace

bool PrepareOutputFile(const std::string& path, int& fd, std::string& error) {
  std::wstring wide = WideFromUtf8(path);
  fd = _wopen(wide.c_str(), kOpenFlags);
  if (fd >= 0) return true;
  if (errno != ENOENT) return error = Cannot(path), false;
  DWORD folder = GetFileAttributesW(FolderOf(wide).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = ENOENT;
    return error = Cannot(path), false;
  }
  return true;
}

bool WriteOutputFile(const std::string& path, int fd, std::string_view answers, std::string& error) {
  if (fd < 0) fd = _wopen(WideFromUtf8(path).c_str(), kOpenFlags | _O_CREAT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return error = Cannot(path), false;
  struct _stat64 st {};
  bool regular = _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
  if (regular && _chsize_s(fd, 0) != 0) {
    error = Cannot(path);
    _close(fd);
    return false;
  }
  if (!WriteAll(fd, answers)) {
    error = std::string("cannot write the answers: ") + std::strerror(errno);
    _close(fd);
    return false;
  }
  if (_close(fd) != 0) return error = Cannot(path), false;
  return true;
}

}  // namespace morvane::form
