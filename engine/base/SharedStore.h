#pragma once
// The process-wide key/value store of shared variables. The engine owns one; modules
// publish and read values by key. Values are of any copyable type; a read with the wrong type
// or of a missing key gives nothing.
#include <any>
#include <map>
#include <string>

namespace eng {

class SharedStore {
 public:
  template <typename T>
  void set(const std::string& key, T value) {
    values_[key] = std::move(value);
  }

  // The value under key when it holds a T, else nullptr.
  template <typename T>
  const T* get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
  }

  template <typename T>
  T* get(const std::string& key) {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
  }

  bool has(const std::string& key) const { return values_.count(key) != 0; }
  void erase(const std::string& key) { values_.erase(key); }
  // Drops every value, each destroyed while the store itself is still whole.
  void clear() {
    auto values = std::move(values_);
    values_.clear();
    values.clear();
  }

 private:
  std::map<std::string, std::any> values_;
};

}  // namespace eng
