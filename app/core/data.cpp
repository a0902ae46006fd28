#include "app/core/data.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::string jsonFileText(const nlohmann::json& table) {
  std::string text = (hasNonFinite(table) ? withFiniteNumbers(table) : table)
                         .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  return text;
}

jsonFileRead readJSONFile(const std::filesystem::path& path, const jsonLimits& limits) {
  using outcome = jsonFileRead::outcome;
  jsonFileRead r;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return r;
  auto fail = [&r](outcome o, std::string problem) {
    r.result = o;
    r.problem = std::move(problem);
    return r;
  };
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(outcome::unreadable, errno != 0 ? std::strerror(errno) : "cannot open");
  // Read at most one chunk past the limit, so a huge file costs no more than a small one.
  std::string text;
  std::vector<char> chunk(65536);
  while (text.size() <= limits.maxBytes) {
    errno = 0;
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    text.append(chunk.data(), static_cast<size_t>(in.gcount()));
    if (in.bad()) {
      return fail(outcome::unreadable, errno != 0 ? std::strerror(errno) : "read error");
    }
    if (in.eof()) break;
  }
  if (text.size() > limits.maxBytes) {
    return fail(outcome::tooLarge, "larger than " + std::to_string(limits.maxBytes) + " bytes");
  }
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
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return fail(outcome::notJSON, text.empty() ? "empty" : "not JSON");
  r.json = std::move(parsed);
  r.result = outcome::read;
  return r;
}

std::filesystem::path temporaryFileFor(const std::filesystem::path& path) {
  std::filesystem::path tmp = path;
  tmp.replace_filename("." + path.filename().string() + ".tmp");
  return tmp;
}

namespace {

std::string describeFailure(const char* what, const std::filesystem::path& file, int error) {
  return std::string(what) + " " + file.filename().string() + ": " + std::strerror(error);
}

// Writes all of the text to the descriptor, flushes it to the disk and closes it.
bool writeAllAndSync(int fd, std::string_view text, int& error) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0) {
    error = errno;
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

}  // namespace

bool writeJSONFileAtomic(const nlohmann::json& table, const std::filesystem::path& path,
                         std::string* failure) {
  return writeTextFileAtomic(jsonFileText(table), path, failure);
}

bool writeTextFileAtomic(const std::string& text, const std::filesystem::path& path,
                         std::string* failure) {
  // One fixed temporary name per file: an interrupted save leaves at most this one file,
  // which the next save replaces.
  const std::filesystem::path tmp = temporaryFileFor(path);
  auto fail = [&](const char* what, const std::filesystem::path& file, int error) {
    if (failure) *failure = describeFailure(what, file, error);
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    int error = errno;
    if (failure) *failure = describeFailure("cannot create", tmp, error);
    return false;
  }
  int error = 0;
  if (!writeAllAndSync(fd, text, error)) return fail("cannot write", tmp, error);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace", path, errno);
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

dataModule::dataModule(std::filesystem::path documentsDir, std::filesystem::path resourceDir)
    : documentsDir_(std::move(documentsDir)), resourceDir_(std::move(resourceDir)) {}

bool dataModule::saveJSONData(const nlohmann::json& table, const std::string& fileName,
                              std::string* failure) const {
  return writeJSONFileAtomic(table, documentsDir_ / fileName, failure);
}

std::optional<nlohmann::json> dataModule::loadJSONData(const std::string& fileName) const {
  return readJSONFile(documentsDir_ / fileName);
}

jsonFileRead dataModule::loadJSONData(const std::string& fileName, const jsonLimits& limits) const {
  return readJSONFile(documentsDir_ / fileName, limits);
}

void dataModule::removeLeftoverTemporaries(const std::string& fileName) const {
  std::error_code ec;
  std::filesystem::remove(temporaryFileFor(documentsDir_ / fileName), ec);
  const std::string oldPrefix = fileName + ".tmp";
  for (auto it = std::filesystem::directory_iterator(documentsDir_, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= oldPrefix.size() || name.compare(0, oldPrefix.size(), oldPrefix) != 0) {
      continue;
    }
    bool digits = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(oldPrefix.size()),
                              name.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::error_code removeError;
    if (digits && it->is_regular_file(removeError))
      std::filesystem::remove(it->path(), removeError);
  }
}

std::optional<nlohmann::json> dataModule::loadJSONDataResource(const std::string& fileName) const {
  return readJSONFile(resourceDir_ / fileName);
}

}  // namespace app
