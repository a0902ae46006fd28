#pragma once
// The equation evaluator. Equations are plain text ("salary*annualRaise/100"); evaluation
// rewrites the text: names become the text form of their values, then a fixed series of
// passes each replaces the leftmost match of one kind of operation by the text of its result,
// until none is left.
//
// Passes, in order, each repeated until it no longer matches:
//   1. function calls   name(args)            (args hold no parentheses)
//   2. parentheses      (expr)                (innermost first; a call left by pass 1 is
//                                              evaluated here once its arguments are plain)
//   3. * / %            4. + -                5. comparisons > >= < <= == ~=
//   6. &&               7. ||
// A number token is any number of minus signs, then digits and points with an optional
// exponent (1e-05, 1e+14), or "inf" / "nan"; so every text form a result can take reads back
// as the same value. A run of digits and points that is no number ("1.2.3") holds no token.
// Results are written as %.14g.
//
// Each pass walks the text once: after a replacement it goes on from the earliest place whose
// look read the replaced text, which finds the same leftmost match as starting again from the
// front would, so a text is reduced in time close to linear in its length.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/variableClass.h"
#include "engine/base/SystemServices.h"

namespace app {

// What the evaluator's look for a number token at one place found.
struct tokenScan {
  size_t end = std::string_view::npos;     // one past the token; npos when none starts here
  size_t next = 0;                         // with no token: where the next one may start
  size_t seen = 0;                         // one past the last character looked at
  size_t runEnd = std::string_view::npos;  // end of the digits and points, before an exponent
  bool twoPoints = false;  // the run holds two points, so no longer run reads as one number
  double value = 0;
};

// An equation made ready to be evaluated many times against the same variables, as a run does:
// its text without blanks, with the places where the current value of a variable goes in, so
// that each evaluation only writes the values in. Evaluating it gives exactly what String gives
// for the equation's text. It points at the variables, which must outlive it.
struct preparedEquation {
  struct valueAt {
    size_t at;  // the place in `text` before which the value is written
    const variableClass* var;
  };
  std::string text;
  std::vector<valueAt> values;
  bool unknownFunction = false;  // its first call names no function the evaluator knows
};

// The kinds of binary operation, one reduction pass each, in the order of the passes.
enum class binOp { mulDiv, addSub, compare, logicalAnd, logicalOr };

class evalModule {
 public:
  // Texts longer than this are not evaluated, nor are texts that grow longer than this while
  // they are reduced (logged once); equations of a model are short.
  static constexpr size_t kMaxExpressionLength = 8192;

  // Alerts go to `services` when given; the random functions draw from a generator seeded
  // with `seed`.
  explicit evalModule(eng::SystemServices* services = nullptr, std::uint64_t seed = 1);

  // Keys of the variables that the equation names, in order of appearance and with repeats,
  // or nothing when it names none. A word that is neither a variable, a function nor a number
  // raises the alert "Error in <varName> eqn".
  std::optional<keyList> Factors(std::string_view eqn, const varMap& vars,
                                 std::string_view varName);

  // The equation's value as text: names replaced by their current values (unknown names by
  // 0, function names kept), then reduced by Math.
  std::string String(std::string_view eqn, const varMap& vars);

  // The equation's names looked up once in `vars` (see preparedEquation).
  preparedEquation prepare(std::string_view eqn, const varMap& vars);
  // String of a prepared equation, with the variables' current values.
  std::string String(const preparedEquation& eqn);

  // Reduces an expression of numbers, operators, parentheses and function calls; returns the
  // remaining text (one number for a well-formed expression).
  std::string Math(std::string_view expr);

  // Reads a result text as a number: an optional "+", then one number token. Nothing for
  // anything else.
  static std::optional<double> toNumber(std::string_view text);

  // %.14g.
  static std::string textForm(double v);

  void seed(std::uint64_t s) { rng_.seed(s); }
  void setServices(eng::SystemServices* services) { services_ = services; }

  // The alert for a word of an equation that is no variable, from the variable's key, the
  // word and the equation. The app's is in the user's language; without one it is English:
  // "Error in <varName> eqn", "<word> is not a defined variable in eqnStmt <eqn>", "OK".
  using undefinedWordAlert = std::function<eng::AlertRequest(
      std::string_view varName, std::string_view word, std::string_view eqn)>;
  void setUndefinedWordAlert(undefinedWordAlert alert) { undefinedWordAlert_ = std::move(alert); }

 private:
  // A look for a token that did not lead to a match: where it started, one past the last
  // character that it or any earlier look of the pass read, and what it found.
  struct look {
    size_t start;
    size_t readUpTo;
    tokenScan found;
  };

  // Math on a text that may be changed in place.
  std::string reduceWhole(std::string& s);
  void reduce(std::string& s);
  void groupPass(std::string& s, bool plainPairs);
  bool binaryPass(binOp op, std::string& s);
  void addLook(size_t start, const tokenScan& found, size_t seen);
  double callFunction(std::string_view name, std::string_view args);
  double argument(std::string_view text);
  // Notes that the text being reduced has grown past the limit; true once it has.
  bool grewTooLong(size_t length);
  void logTooLong();

  eng::SystemServices* services_;
  undefinedWordAlert undefinedWordAlert_;
  std::mt19937_64 rng_;
  bool tooLongLogged_ = false;
  bool tooLong_ = false;
  bool wroteSign_ = false;  // a result written back by the current pass holds a + or -
  void prepareInto(std::string_view eqn, const varMap& vars, preparedEquation& out);

  std::string scratch_;
  preparedEquation prepared_;
  std::string substituted_;
  std::string original_;
  std::string tmp_;
  std::vector<look> looks_;
};

}  // namespace app
