#pragma once
// The evaluator's reduction done the plain way: after every replacement each pass starts again
// at the start of the text, and a number that does not read is retried from its next
// character. It is slow on long texts but easy to check by eye; the evaluator's tests and its
// fuzz target compare the evaluator with it.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace app::testing {

class stepwiseRewrite {
 public:
  explicit stepwiseRewrite(std::uint64_t seed = 1);

  // The same contract as evalModule::Math, without the length limit.
  std::string Math(std::string_view expr);

  // Whether the last Math met a run of digits and points that does not read as one number
  // ("1.2.3"), where it read a part of the run; the evaluator skips such a run whole.
  bool metMalformedRun = false;
  // The longest the text grew to during the last Math.
  size_t longestText = 0;

 private:
  void reduce(std::string& s);
  bool callPass(std::string& s, bool innermostOnly);
  double callFunction(std::string_view name, std::string_view args);
  double argument(std::string_view text);

  std::mt19937_64 rng_;
};

}  // namespace app::testing
