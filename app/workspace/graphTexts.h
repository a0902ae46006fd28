#pragma once
// The catalogue ids of the texts the graph panel adds to its plots: the table tab, the
// comparison button, the table's caption and the sentence of a plot without a finite value.
namespace app::graphTexts {

inline constexpr const char* kTableTab = "graph.table.tab";
inline constexpr const char* kTableCaption = "graph.table.caption";
inline constexpr const char* kTableYear = "graph.table.year";
inline constexpr const char* kCompareWithThisRun = "graph.compareWithThisRun";
inline constexpr const char* kBackToStandardBaseline = "graph.backToStandardBaseline";
inline constexpr const char* kNoFinitePurchasingPower = "graph.noFinitePurchasingPower";

}  // namespace app::graphTexts
