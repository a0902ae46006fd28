#pragma once
// Runs a program as a child process with extra environment variables and reads its output,
// for the launcher's tests. The child is ours: it is ended by its own pid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace spawn {

struct Result {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
  bool sawText = false;                               // the awaited text appeared on standard error
  std::chrono::steady_clock::time_point sawTextAt{};  // when it was read
  long maxRssKiB = 0;                                 // the child's peak resident memory
};

// Where the child's standard output goes: to Result::out, to /dev/full (every write fails
// with "No space left on device"), or nowhere (the child starts with descriptor 1 closed).
enum class Stdout { pipe, full, closed };

// Starts program with args; when awaitText is set, waits (at most limit) until standard error
// shows it, then asks the child to end with SIGTERM. Otherwise reads until the child exits.
inline Result run(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& extraEnv,
                  const std::string& awaitText = "",
                  std::chrono::milliseconds limit = std::chrono::seconds(30),
                  Stdout output = Stdout::pipe) {
  Result result;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    if (extraEnv.count(name) == 0) envStrings.push_back(entry);
  }
  for (const auto& [name, value] : extraEnv) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output == Stdout::pipe) {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  } else if (output == Stdout::full) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addclose(&actions, 1);
  }
  posix_spawn_file_actions_addclose(&actions, outPipe[1]);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return result;
  }

  auto deadline = std::chrono::steady_clock::now() + limit;
  bool outOpen = true;
  bool errOpen = true;
  bool termSent = false;
  while (outOpen || errOpen) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, termSent ? SIGKILL : SIGTERM);
      termSent = true;
      deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      continue;
    }
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
        continue;
      }
      (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
    }
    if (!awaitText.empty() && !result.sawText && result.err.find(awaitText) != std::string::npos) {
      result.sawText = true;
      result.sawTextAt = std::chrono::steady_clock::now();
      kill(pid, SIGTERM);  // a window closed by the desktop ends the same way
      termSent = true;
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.maxRssKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace spawn
