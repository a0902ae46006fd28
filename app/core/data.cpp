#include "app/core/data.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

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

bool writeJSONFileAtomic(const nlohmann::json& table, const std::filesystem::path& path) {
  std::string text = jsonFileText(table);

  // The temporary name carries the process id so that two processes never share one.
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(static_cast<long>(::getpid()));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

dataModule::dataModule(std::filesystem::path documentsDir, std::filesystem::path resourceDir)
    : documentsDir_(std::move(documentsDir)), resourceDir_(std::move(resourceDir)) {}

bool dataModule::saveJSONData(const nlohmann::json& table, const std::string& fileName) const {
  return writeJSONFileAtomic(table, documentsDir_ / fileName);
}

std::optional<nlohmann::json> dataModule::loadJSONData(const std::string& fileName) const {
  return readJSONFile(documentsDir_ / fileName);
}

std::optional<nlohmann::json> dataModule::loadJSONDataResource(const std::string& fileName) const {
  return readJSONFile(resourceDir_ / fileName);
}

}  // namespace app
