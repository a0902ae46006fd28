#include "engine/base/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

void fillClosedStandardDescriptors(std::initializer_list<int> descriptors) {
  for (int target : descriptors) {
    if (::fcntl(target, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor, which may be another closed one; dup2 then puts
    // it in place and the stray one is closed again.
    const int fd = ::open("/dev/null", O_RDWR);
    if (fd < 0) continue;
    if (fd != target) {
      ::dup2(fd, target);
      ::close(fd);
    }
  }
}

bool flushStandardOutput(const std::string& program) {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  const int error = errno;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program.c_str(),
               error != 0 ? std::strerror(error) : "write error");
  return false;
}

}  // namespace eng
