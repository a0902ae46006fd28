// The portable number conversions give the same characters, ends and errors as <charconv>'s
// floating-point overloads of this build's library, which the browser build's library lacks
// (there the app's conversions are the portable ones).
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/base/NumberChars.h"

namespace eng {
namespace {

// Builds the string from buf up to r.ptr, so buf must be the start the writer was given. A failed
// write is reported here without stopping the caller, which then compares whatever string came
// out.
std::string text(std::to_chars_result r, const char* buf) {
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, static_cast<const char*>(r.ptr));
}

// 64 bytes leave ample room, as the shortest form of a double takes at most 24 characters, for
// example -2.2250738585072014e-308.
std::string shortest(double v) {
  char buf[64];
  return text(portable::shortestChars(buf, buf + sizeof buf, v), buf);
}
std::string shortestStd(double v) {
  char buf[64];
  return text(std::to_chars(buf, buf + sizeof buf, v), buf);
}
// The form that has an exponent whatever the value, so 2.5 becomes 2.5e+00 where the shortest form
// is plain 2.5.
std::string scientific(double v) {
  char buf[64];
  return text(portable::shortestScientificChars(buf, buf + sizeof buf, v), buf);
}
std::string scientificStd(double v) {
  char buf[64];
  return text(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific), buf);
}
std::string general(double v, int precision) {
  char buf[2048];
  return text(portable::generalChars(buf, buf + sizeof buf, v, precision), buf);
}
std::string generalStd(double v, int precision) {
  char buf[2048];
  return text(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision), buf);
}

// An ASSERT in a helper leaves only the helper, so the callers' loops go on to their next value
// after a mismatch. The message prints the bits as an integer, since the text of the value is the
// very thing in doubt.
void expectAllWritersAgree(double v) {
  ASSERT_EQ(shortest(v), shortestStd(v)) << std::bit_cast<std::uint64_t>(v);
  ASSERT_EQ(scientific(v), scientificStd(v)) << std::bit_cast<std::uint64_t>(v);
  // One digit forces the hardest rounding, with carries such as 0.96 to 1. Seventeen digits are
  // enough to tell any two doubles apart, and 14 lies between, where many values lose their last
  // digits.
  for (int precision : {14, 1, 17}) {
    ASSERT_EQ(general(v, precision), generalStd(v, precision))
        << std::bit_cast<std::uint64_t>(v) << " at precision " << precision;
  }
}

// Doubles where the writers most often go wrong: the ends of the range, the gaps below powers
// of two (lopsided intervals), powers of ten and the values the app's runs hold.
std::vector<double> awkwardDoubles() {
  using limits = std::numeric_limits<double>;
  // 9007199254740993 is 2^53 + 1, which no double holds, so the literal itself becomes
  // 9007199254740992. The two zeros differ only in their sign, which the text must show.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                0.5,
                                100,
                                1e21,
                                1e22,
                                123456789012,
                                5e-324,
                                1e-7,
                                1e-5,
                                0.0001,
                                45159,
                                54792,
                                82.0347,
                                1.5e300,
                                limits::max(),
                                limits::min(),
                                limits::epsilon(),
                                9007199254740993.0,
                                0.3,
                                2.0 / 3.0,
                                1e15,
                                1e16,
                                1e17};
  // From the smallest subnormal, 2^-1074, to the largest power of two a double holds. Next to 1.0
  // the gap is 2^-53 below and 2^-52 above, so a shortest writer that assumes equal gaps picks
  // wrong digits. The neighbour below 2^-1074 is zero.
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, limits::infinity())});
  }
  // One step further at either end leaves the finite nonzero range: 10^-324 rounds to zero and
  // 10^309 is infinity. An inexact pow does no harm, as both writers get the same double.
  for (int e = -323; e <= 308; ++e) values.push_back(std::pow(10.0, e));
  // Values with up to three decimals from -100 to 99.997. A step of 7 shares no factor with 10, so
  // the last digit runs through all ten while only a seventh of the values is tried.
  for (int thousandths = -100000; thousandths <= 100000; thousandths += 7) {
    values.push_back(thousandths / 1000.0);
  }
  return values;
}

TEST(NumberCharsTest, WritesWhatCharconvWritesOnAwkwardAndRandomDoubles) {
  for (double v : awkwardDoubles()) expectAllWritersAgree(v);
  // The fixed seed makes a failure repeatable. Random bits spread the values evenly over the
  // exponents, so tiny and huge numbers come up as often as ordinary ones.
  std::mt19937_64 random(24);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::bit_cast<double>(random());
    // One exponent pattern in 2048 means infinity or not-a-number; those have their own test.
    if (std::isfinite(v)) expectAllWritersAgree(v);
  }
}

// The expected text comes from the library rather than from literals, so its way of writing a
// negative NaN decides. Texts are compared because a NaN never equals itself.
TEST(NumberCharsTest, WritesInfinityAndNotANumberAsCharconvDoes) {
  using limits = std::numeric_limits<double>;
  for (double v :
       {limits::infinity(), -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN()}) {
    EXPECT_EQ(shortest(v), shortestStd(v));
    EXPECT_EQ(scientific(v), scientificStd(v));
    EXPECT_EQ(general(v, 14), generalStd(v, 14));
  }
}

TEST(NumberCharsTest, ReportsABufferTooSmall) {
  // Four characters, with no terminating null to make room for: 12345.5 needs seven, 0.125 needs
  // five and just misses, and 125 needs three and fits.
  char buf[4];
  EXPECT_EQ(portable::shortestChars(buf, buf + sizeof buf, 12345.5).ec, std::errc::value_too_large);
  EXPECT_EQ(portable::generalChars(buf, buf + sizeof buf, 0.125, 14).ec,
            std::errc::value_too_large);
  EXPECT_EQ(portable::shortestChars(buf, buf + sizeof buf, 125).ec, std::errc());
}

// What one reading did, in a form that can be compared exactly. Bits tell -0 from 0, which ==
// would call equal.
struct readResult {
  long consumed;
  std::errc ec;
  std::uint64_t bits;  // the value's bits, or 42.0's when left alone
};

// Starts from 42 so that a reader which writes to the value on failure is caught. An empty text,
// for example, must consume nothing, report an error and leave the bits of 42.
readResult readPortable(const std::string& s) {
  double v = 42;
  auto r = portable::fromChars(s.data(), s.data() + s.size(), v);
  return {r.ptr - s.data(), r.ec, std::bit_cast<std::uint64_t>(v)};
}
// The starting value must be the same as in readPortable, or two failed readings would look
// different.
readResult readStd(const std::string& s) {
  double v = 42;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return {r.ptr - s.data(), r.ec, std::bit_cast<std::uint64_t>(v)};
}

// Compares the end of the reading and the error before the value, so a failure names the first
// thing that went wrong.
void expectSameRead(const std::string& s) {
  const readResult mine = readPortable(s);
  const readResult theirs = readStd(s);
  ASSERT_EQ(mine.consumed, theirs.consumed) << '"' << s << '"';
  ASSERT_EQ(mine.ec, theirs.ec) << '"' << s << '"';
  // The payload bits of a NaN may differ between readers, so only its being a NaN and its sign
  // must agree.
  if (std::isnan(std::bit_cast<double>(theirs.bits))) {
    ASSERT_TRUE(std::isnan(std::bit_cast<double>(mine.bits))) << '"' << s << '"';
    ASSERT_EQ(std::signbit(std::bit_cast<double>(mine.bits)),
              std::signbit(std::bit_cast<double>(theirs.bits)))
        << '"' << s << '"';
  } else {
    ASSERT_EQ(mine.bits, theirs.bits) << '"' << s << '"';
  }
}

TEST(NumberCharsTest, ReadsWhatCharconvReads) {
  // Several entries sit on a rounding edge. 2.4703282292062327e-324 is just under half the
  // smallest subnormal and goes to zero, while the one ending in 28 is just over.
  // 1.7976931348623158e308 still rounds to the largest double, and the one ending in 59 overflows.
  // Others test where reading stops: "1e" is 1 with the e left over, and "0x10" is 0 with the x
  // left over.
  const char* const texts[] = {"0",
                               "-0",
                               "1",
                               "-1.5",
                               "1e5",
                               "1E+5",
                               "2.5e-3",
                               "1e",
                               "1e+",
                               "1.",
                               ".5",
                               ".",
                               "-",
                               "",
                               "  1",
                               "+1",
                               "0x10",
                               "inf",
                               "-Infinity",
                               "INFINITE",
                               "nan",
                               "-nan(123)",
                               "nan(",
                               "nan(a b)",
                               "1e400",
                               "-1e400",
                               "1e-400",
                               "2.4e-324",
                               "2.5e-324",
                               "4.9e-324",
                               "0e999999",
                               "1.2.3",
                               "12abc",
                               "1e99999999999999999999",
                               "00012.500",
                               "1,5",
                               "0.000000000000000000000000000001e30",
                               "1.7976931348623158e308",
                               "1.7976931348623159e308",
                               "2.2250738585072011e-308",
                               "2.2250738585072012e-308",
                               "2.4703282292062327e-324",
                               "2.4703282292062328e-324"};
  for (const char* t : texts) expectSameRead(t);
  // Mantissas longer than any double needs, with the exponent making up for them.
  expectSameRead("1" + std::string(400, '0') + "e-400");
  // The 1 stands at the 401st decimal place, so the exponent brings the value to 0.1. A reader
  // that gives up on the mantissa early would see zero.
  expectSameRead("0." + std::string(400, '0') + "1e400");
  // Just below 1 by 10^-500, far less than half a gap, so it rounds to exactly 1.
  expectSameRead(std::string(500, '9') + "e-500");
  // The extra digits keep the value close to 2^-1074, the smallest positive double, to which it
  // rounds.
  expectSameRead("4.9406564584124654" + std::string(300, '4') + "e-324");
}

TEST(NumberCharsTest, ReadsBackEveryWrittenDoubleAndRandomTexts) {
  std::mt19937_64 random(26);
  char buf[64];
  for (int i = 0; i < 50000; ++i) {
    const double v = std::bit_cast<double>(random());
    for (auto r : {std::to_chars(buf, buf + sizeof buf, v),
                   std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 14),
                   std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)}) {
      // The fixed form of a large value, such as the 301 digits of 1e300, does not fit 64 bytes. A
      // result with an error is not read.
      if (r.ec == std::errc()) expectSameRead(std::string(buf, r.ptr));
    }
  }
  // Short texts of the characters numbers are made of, in any order.
  const std::string alphabet = "0123456789.eE+-9";
  for (int i = 0; i < 100000; ++i) {
    // Lengths run from 0 to 8, so the empty text comes up as well.
    std::string s(random() % 9, ' ');
    // The second 9 makes the alphabet 16 characters long, so the remainder favours no position.
    // Many texts are malformed or end in leftovers, which tests the consumed count and the error
    // more than the value.
    for (char& c : s) c = alphabet[random() % alphabet.size()];
    expectSameRead(s);
  }
}

TEST(NumberCharsTest, AnotherNumericLocaleChangesNothing) {
  // A locale with a decimal comma, where the machine has one; C.UTF-8 otherwise.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  bool changed = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    // A locale the machine lacks gives null and leaves the current one in force, so the loop goes
    // on to the next name.
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      changed = true;
      break;
    }
  }
  // Nothing was changed on this path, so there is nothing to put back before leaving.
  if (!changed) GTEST_SKIP() << "no other locale on this machine";
  const std::string written = general(1234.5678, 14) + " " + shortest(0.1) + " " + scientific(2.5);
  double read = 0;
  const std::string input = "2.75";
  portable::fromChars(input.data(), input.data() + input.size(), read);
  // The locale belongs to the whole process, so it goes back before the checks and their messages,
  // and before later tests.
  std::setlocale(LC_NUMERIC, before.c_str());
  // Literals are the measure here. A conversion that followed a decimal-comma locale would write
  // 1234,5678, and would stop at the point of 2.75 and read 2.
  EXPECT_EQ(written, "1234.5678 0.1 2.5e+00");
  EXPECT_EQ(read, 2.75);
}

}  // namespace
}  // namespace eng
