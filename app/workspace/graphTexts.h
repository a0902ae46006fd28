#pragma once
// The texts the graph panel adds to its plots: the table tab, the comparison button, the
// table's caption and the sentence of a plot without a finite value. One place for each, so a
// catalogue can take them over.
namespace app::graphTexts {

inline constexpr const char* kTableTab = "Table";
inline constexpr const char* kTableCaption = "Year by year; grey: the baseline";
inline constexpr const char* kTableYear = "Year";
inline constexpr const char* kCompareWithThisRun = "Compare with this run";
inline constexpr const char* kBackToStandardBaseline = "Back to the standard baseline";
inline constexpr const char* kNoFinitePurchasingPower =
    "With a price of 0, purchasing power has no finite value.";

}  // namespace app::graphTexts
