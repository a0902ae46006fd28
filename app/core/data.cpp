#include "app/core/data.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/documentsFiles.h"
#include "app/core/jsonFileRead.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/FileLock.h"

namespace app {
namespace {

bool hasNonFinite(const nlohmann::json& j) {
  if (j.is_number_float()) return !std::isfinite(j.get<double>());
  if (j.is_structured()) {
    for (const auto& item : j) {
      if (hasNonFinite(item)) return true;
    }
  }
  return false;
}

// A copy in which every non-finite number is replaced by its string name.
nlohmann::json withFiniteNumbers(const nlohmann::json& j) {
  if (j.is_number_float()) {
    double v = j.get<double>();
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return j;
  }
  if (j.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = withFiniteNumbers(it.value());
    return out;
  }
  if (j.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : j) out.push_back(withFiniteNumbers(item));
    return out;
  }
  return j;
}

}  // namespace

namespace {

// Reads up to maxBytes + 1 bytes of a regular file, so a huge file costs no more than a small
// one. The open never waits: a named pipe would block a plain open until a writer came, and
// anything other than a regular file is refused once opened.
jsonFileRead readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                             std::string& text) {
  using outcome = jsonFileRead::outcome;
  jsonFileRead r;
  auto fail = [&r](outcome o, std::string problem) {
    r.result = o;
    r.problem = std::move(problem);
    return r;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    struct stat link {};
    // A dangling symbolic link is there, only unusable.
    if (error == ENOENT && ::lstat(path.c_str(), &link) != 0) return r;
    return fail(outcome::unreadable, std::strerror(error));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(outcome::unreadable, std::strerror(error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(outcome::notRegular, eng::notRegularFile(st.st_mode));
  }
  std::vector<char> chunk(65536);
  while (text.size() <= maxBytes) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return fail(outcome::unreadable, std::strerror(error));
    }
    if (n == 0) break;
    text.append(chunk.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  if (text.size() > maxBytes) {
    return fail(outcome::tooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
  }
  r.result = outcome::read;
  return r;
}

// The parser stops at a NUL byte as at the end of the text, so "{}\0garbage" would pass for
// one JSON value; JSON text never holds one, so any NUL makes the file not JSON.
std::optional<nlohmann::json> parseWholeText(const std::string& text) {
  if (text.find('\0') != std::string::npos) return std::nullopt;
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace

std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path) {
  std::string text;
  jsonFileRead r = readRegularFile(path, std::numeric_limits<std::uintmax_t>::max() - 1, text);
  if (r.result != jsonFileRead::outcome::read) return std::nullopt;
  return parseWholeText(text);
}

std::string jsonFileText(const nlohmann::json& table) {
  std::string text = (hasNonFinite(table) ? withFiniteNumbers(table) : table)
                         .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  return text;
}

jsonFileRead readJSONFile(const std::filesystem::path& path, const jsonLimits& limits) {
  using outcome = jsonFileRead::outcome;
  std::string text;
  jsonFileRead r = readRegularFile(path, limits.maxBytes, text);
  if (r.result != outcome::read) return r;
  auto fail = [&r](outcome o, std::string problem) {
    r.result = o;
    r.problem = std::move(problem);
    return r;
  };
  // The parser builds every level it meets; deep nesting is refused before it starts.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limits.maxDepth) {
        return fail(outcome::tooDeep,
                    "nested deeper than " + std::to_string(limits.maxDepth) + " levels");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  std::optional<nlohmann::json> parsed = parseWholeText(text);
  if (!parsed) return fail(outcome::notJSON, text.empty() ? "empty" : "not JSON");
  r.json = std::move(parsed);
  return r;
}

std::filesystem::path temporaryFileFor(const std::filesystem::path& path) {
  std::filesystem::path tmp = path;
  tmp.replace_filename("." + path.filename().string() + ".tmp");
  return tmp;
}

bool writeJSONFileAtomic(const nlohmann::json& table, const std::filesystem::path& path,
                         std::string* failure) {
  return writeTextFileAtomic(jsonFileText(table), path, failure);
}

bool writeTextFileAtomic(const std::string& text, const std::filesystem::path& path,
                         std::string* failure) {
  // One fixed temporary name per file: an interrupted save leaves at most this one file,
  // which the next save replaces (and the next start removes).
  return eng::writeFileAtomically(path, text, {temporaryFileFor(path), failure});
}

dataModule::dataModule(std::filesystem::path documentsDir, std::filesystem::path resourceDir)
    : documentsDir_(std::move(documentsDir)), resourceDir_(std::move(resourceDir)) {}

bool dataModule::saveJSONData(const nlohmann::json& table, const std::string& fileName,
                              std::string* failure) const {
  const std::filesystem::path path = documentsDir_ / fileName;
  return withDocumentsLock([&](std::string* why) { return writeJSONFileAtomic(table, path, why); },
                           failure);
}

bool dataModule::withDocumentsLock(const std::function<bool(std::string* failure)>& save,
                                   std::string* failure) const {
  eng::FileLock lock(documentsDir_ / kDocumentsLockFile, lockWait);
  if (lock.status() == eng::FileLock::state::timedOut) {
    if (failure) *failure = "the documents folder's lock is " + lock.problem();
    return false;
  }
  return save(failure);
}

std::optional<nlohmann::json> dataModule::loadJSONData(const std::string& fileName) const {
  return readJSONFile(documentsDir_ / fileName);
}

jsonFileRead dataModule::loadJSONData(const std::string& fileName, const jsonLimits& limits) const {
  return readJSONFile(documentsDir_ / fileName, limits);
}

void dataModule::removeLeftoverTemporaries() const {
  withDocumentsLock([this](std::string*) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(documentsDir_, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      std::error_code entryError;
      // A folder or a link of such a name is not something a save of ours left.
      if (isOwnTemporaryName(it->path().filename().string()) &&
          it->symlink_status(entryError).type() == std::filesystem::file_type::regular) {
        std::filesystem::remove(it->path(), entryError);
      }
    }
    return true;
  });
}

std::optional<nlohmann::json> dataModule::loadJSONDataResource(const std::string& fileName) const {
  return readJSONFile(resourceDir_ / fileName);
}

}  // namespace app
