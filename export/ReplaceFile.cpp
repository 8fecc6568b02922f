#include "export/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Writes all of text to fd; 0 or errno.
int WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Closes fd; the first of error and close's own errno.
int Close(int fd, int error) {
  const int closed = close(fd) == 0 ? 0 : errno;
  return error != 0 ? error : closed;
}

// A target that is no regular file, truncated and written as it is.
int WriteInPlace(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  return Close(fd, WriteAll(fd, text));
}

// The file a path names, symbolic links followed; the path itself when it
// names nothing yet.
std::string ResolvedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// Creates a new hidden file beside target, with the permissions a new file
// gets (0666 less the umask); the descriptor, or -1 with errno set.
int CreateTemporary(const std::string& target, std::string& name) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) +
           ".tmp";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The rename is on the disk once the folder is flushed; a folder that cannot
// be flushed still holds the new file.
void FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int WriteTemporary(int fd, std::string_view text, const struct stat* previous) {
  if (previous != nullptr && fchmod(fd, previous->st_mode & 07777) != 0) return errno;
  if (const int error = WriteAll(fd, text)) return error;
  return fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

int ReplaceFile(const std::string& path, std::string_view text) {
  if (path.empty()) return ENOENT;
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return WriteInPlace(path, text);
  const std::string target = exists ? ResolvedTarget(path) : path;
  if (exists && access(target.c_str(), W_OK) != 0) return errno;

  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return errno;
  int error = Close(fd, WriteTemporary(fd, text, exists ? &existing : nullptr));
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return error;
  }
  FlushFolder(FolderOf(target));
  return 0;
}
