#pragma once
// Runs `work` with no file handle left to open (the soft limit lowered to the handles already
// in use), so every open fails with "Too many open files": a transient error that any user,
// root included, can cause.
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>

namespace wd::test {

template <class Work>
void withoutFileHandles(Work&& work) {
  rlimit before{};
  if (::getrlimit(RLIMIT_NOFILE, &before) != 0) throw std::runtime_error("getrlimit");
  const int lowestFree = ::dup(0);
  if (lowestFree < 0) throw std::runtime_error("dup");
  ::close(lowestFree);
  rlimit tight = before;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  if (::setrlimit(RLIMIT_NOFILE, &tight) != 0) throw std::runtime_error("setrlimit");
  work();
  ::setrlimit(RLIMIT_NOFILE, &before);
}

}  // namespace wd::test
