#pragma once
// Run data as comma-separated text for spreadsheets: a header row, then one row per time
// point in time order. Values are written as the run holds them, in their shortest exact
// form; infinities and not-a-number are spelled "inf", "-inf" and "nan".
#include <string>
#include <vector>

#include "app/core/runData.h"

namespace app {

// One value in the shortest text that reads back as the same double ("25752.813", "1e+20").
std::string csvNumber(double v);

// One column of a CSV table: its title in the header and the run and variable it reads.
struct csvColumn {
  std::string title;
  const runDataMap* data;
  std::string variable;
};

// The header (timeTitle, then the columns' titles), then one row for each time key of
// `timeKeys`: the time key, then each column's value at that key, empty where its run has none.
// Titles with commas, quotes or line breaks are quoted.
std::string runDataToCSV(const runDataMap& timeKeys, const std::vector<csvColumn>& columns,
                         const std::string& timeTitle = "time");

// The columns for every named variable of one run, titled by the variable's name.
std::vector<csvColumn> csvColumnsOf(const runDataMap& data,
                                    const std::vector<std::string>& variables);

}  // namespace app
