/*
 * Builds lists of changes to a JSON layout and merges them into it. Each amendment names an entry
 * by its key, the fields to set there and the fields to remove. mergeAmendments applies a list in
 * order and edits the layout in place, so a later amendment wins where two set the same field.
 */
#include "app/workspace/layoutAmendments.h"

namespace app {

namespace {

// The name and value pairs form the JSON object whose items mergeAmendments copies into the entry;
// the empty last part means that no field is removed.
layoutAmendment cardTexts(const std::string& key, const std::string& title,
                          const std::string& equation, const std::string& info) {
  return {key, {{"titleText", title}, {"eqnText", equation}, {"infoText", info}}, {}};
}

}  // namespace

std::vector<layoutAmendment> variableImageAmendments() {
  std::vector<layoutAmendment> amendments = {
      cardTexts("salary", "Salary", "= Salary + (Salary Increase x ∆T)",
                "The salary is the money you earn in a year. The model starts it at $25000 and "
                "raises it every year by the annual raise. Units: $"),
      cardTexts("price", "Price", "= Price + (Price Increase x ∆T)",
                "The price is what you pay in a year for all the goods and services you buy. "
                "The kind of goods stays the same; only their total price changes. Units: $"),
      cardTexts("salaryIncrease", "Salary Increase", "= Salary x Annual Raise/100",
                "The salary increase is the amount by which the salary rises each year. It is "
                "set by the salary you already earn and the raise percentage. Units: $/year"),
      cardTexts("priceIncrease", "Price Increase", "= Price x Annual Inflation/100",
                "The price increase is the dollar amount by which the yearly price rises. It is "
                "set by the price you already pay and the inflation percentage. Units: $/year"),
      cardTexts("annualRaise", "Annual Raise", "= 6 % (default value)",
                "The annual raise is the percentage by which your salary rises every year. "
                "Units: %/year"),
      cardTexts("annualInflation", "Annual Inflation", "= 8 % (default value)",
                "The annual inflation is the percentage by which prices in an economy rise "
                "every year. Units: %/year"),
      cardTexts("purchasingPower", "Purchasing Power", "= (Salary/Price) x 100",
                "Purchasing power is what a sum of money can buy. Here it is the salary divided "
                "by the yearly price of everything you buy, as a percentage. Units: % "),
  };
  // These keys already occur above. Merging works field by field, so the second amendment adds to
  // the first: the card texts stay, and only the listed fields are removed or set.
  amendments.push_back({"purchasingPower", {}, {"minCalibrationValue", "maxCalibrationValue"}});
  amendments.push_back({"annualInflation", {{"fontScale", 0.8}}, {}});
  amendments.push_back({"annualRaise", {{"fontScale", 0.8}}, {}});
  return amendments;
}

std::vector<layoutAmendment> arrowImageAmendments() {
  return {
      {"inflationToFlow", {{"imageKey", "medStrtArrow"}}, {}},
      {"raiseToFlow", {{"imageKey", "medStrtArrow"}}, {}},
  };
}

void mergeAmendments(nlohmann::json& layout, const std::vector<layoutAmendment>& amendments) {
  // A string key on an array or a number makes the JSON library throw, so a layout that isn't an
  // object is left as it is.
  if (!layout.is_object()) return;
  for (const layoutAmendment& amendment : amendments) {
    // Indexing inserts a null entry when the key is missing, and the next line makes it an object.
    // An amendment for an unknown key therefore creates a new entry.
    nlohmann::json& entry = layout[amendment.visualKey];
    if (!entry.is_object()) entry = nlohmann::json::object();
    for (const auto& [field, value] : amendment.fields.items()) entry[field] = value;
    // Removal comes after setting, so a field named in both ends up absent. Erasing a field that
    // isn't there does nothing.
    for (const std::string& field : amendment.removed) entry.erase(field);
  }
}

}  // namespace app
