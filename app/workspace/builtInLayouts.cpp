/*
 * Writes out two JSON objects, one for the variables' pictures and one for the arrows, with each
 * entry stored under its own visual key. Helpers fill the fields that entries have in common, and
 * the two public functions add what differs, such as scale, group, colour or mirroring. Each call
 * builds a fresh object, so changing one result does not affect the next.
 */
#include "app/workspace/builtInLayouts.h"

#include <cmath>
#include <string>

namespace app {

namespace {

// A colour given in 0 to 255, stored as the layout files hold it: each component over 255.
nlohmann::json rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Whole numbers are stored as integers, as the resource files hold them.
nlohmann::json num(double v) {
  // So 0 and -10 become integers while 0.46 stays a double. The bound keeps the value within the
  // range of long before the cast.
  if (v == std::floor(v) && std::abs(v) < 1e9) return static_cast<long>(v);
  return v;
}

// The one key serves as both visual key and variable key. The scale is not set here, so each
// caller adds refScale itself.
nlohmann::json variable(const std::string& key, const std::string& imageKey,
                        const std::string& title, double xF, double yF) {
  return {{"visualKey", key},   {"sheetIndex", "A"},      {"imageKey", imageKey},
          {"variableKey", key}, {"title", title},         {"xF", num(xF)},
          {"yF", num(yF)},      {"imageZoomThreshold", 0}};
}

// Changes the entry in place and gives title and value the same threshold, so the two cannot
// differ through this helper.
void labels(nlohmann::json& entry, double fontScale, double distFactor, double zoomThreshold) {
  entry["fontScale"] = fontScale;
  entry["distFactor"] = distFactor;
  entry["titleZoomThreshold"] = zoomThreshold;
  entry["valueZoomThreshold"] = zoomThreshold;
}

// A zoomThreshold of 0 keeps the arrow fully visible at any s from 0 up, since
// arrowVisual::updateAlpha then clamps (s + 0.3) / 0.3 to 1.
nlohmann::json arrow(const std::string& key, const std::string& imageKey, double xF, double yF,
                     double rotation, double refScale, const nlohmann::json& colour,
                     const std::string& polarity, double polarityXF, double polarityYF) {
  return {{"visualKey", key},
          {"imageKey", imageKey},
          {"xF", num(xF)},
          {"yF", num(yF)},
          {"rotation", num(rotation)},
          {"refScale", num(refScale)},
          {"color", colour},
          {"polarity", polarity},
          {"polarityXF", num(polarityXF)},
          {"polarityYF", num(polarityYF)},
          {"polarityScale", 1},
          {"zoomThreshold", 0}};
}

}  // namespace

// Each entry is copied into the layout, so its fields must be set before that assignment; later
// changes to the local variable would be lost.
nlohmann::json builtInVariableImageData() {
  nlohmann::json layout = nlohmann::json::object();

  auto salary = variable("salary", "SalaryImage", "Salary", -0.213, 0.03);
  salary["refScale"] = 1.1;
  labels(salary, 0.6, 0.8, 0.7);
  salary["groupName"] = "stockGroup";
  layout["salary"] = salary;

  auto price = variable("price", "Price", "Price", 0.156, 0.03);
  price["refScale"] = 1.3;
  labels(price, 0.5, 0.8, 0.7);
  price["groupName"] = "stockGroup";
  layout["price"] = price;

  auto salaryIncrease = variable("salaryIncrease", "flowArrow", "Salary Increase", -0.403, 0.03);
  salaryIncrease["refScale"] = 1.3;
  labels(salaryIncrease, 0.4, 0.8, 1.4);
  salaryIncrease["groupName"] = "flowGroup";
  salaryIncrease["toFront"] = true;
  salaryIncrease["color"] = rgb(239, 156, 91);
  layout["salaryIncrease"] = salaryIncrease;

  auto priceIncrease = variable("priceIncrease", "flowArrow", "Price Increase", 0.403, 0.03);
  priceIncrease["refScale"] = 1.3;
  labels(priceIncrease, 0.4, 0.8, 1.4);
  priceIncrease["groupName"] = "flowGroup";
  priceIncrease["toFront"] = true;
  // Uses the same flowArrow picture as salaryIncrease, at the mirrored position (0.403 against
  // -0.403), hence the flip.
  priceIncrease["xFlip"] = true;
  priceIncrease["color"] = rgb(111, 183, 250);
  layout["priceIncrease"] = priceIncrease;

  auto annualRaise = variable("annualRaise", "percentage", "Annual Raise", -0.403, 0.46);
  annualRaise["refScale"] = 0.8;
  labels(annualRaise, 0.6, 0.8, 0.7);
  annualRaise["groupName"] = "percentageGroup";
  annualRaise["minCalibrationValue"] = 0;
  annualRaise["color"] = rgb(235, 128, 40);
  layout["annualRaise"] = annualRaise;

  auto annualInflation = variable("annualInflation", "percentage", "Annual Inflation", 0.403, 0.46);
  annualInflation["refScale"] = 0.8;
  labels(annualInflation, 0.6, 0.8, 0.7);
  annualInflation["groupName"] = "percentageGroup";
  annualInflation["minCalibrationValue"] = 0;
  annualInflation["color"] = rgb(42, 133, 250);
  layout["annualInflation"] = annualInflation;

  auto purchasingPower =
      variable("purchasingPower", "purchasingPower", "Purchasing Power", 0, -0.39);
  purchasingPower["refScale"] = 1;
  labels(purchasingPower, 0.6, 0.6, 0.7);
  layout["purchasingPower"] = purchasingPower;

  return layout;
}

nlohmann::json builtInArrowImageData() {
  const nlohmann::json salarySide = rgb(228, 87, 40);
  const nlohmann::json priceSide = rgb(42, 133, 250);
  nlohmann::json layout = nlohmann::json::object();
  layout["salaryToGrowth"] =
      arrow("salaryToGrowth", "feedbackArrow1", -0.369, -0.071, 0, 0.7, salarySide, "+", 0, -0.09);
  // Set on the stored entry because arrow() has no parameter for it. The same frame serves
  // priceToGrowth on the other side without the flip.
  layout["salaryToGrowth"]["xFlip"] = true;
  layout["priceToGrowth"] =
      arrow("priceToGrowth", "feedbackArrow1", 0.369, -0.071, 0, 0.7, priceSide, "+", 0, -0.09);
  layout["salaryToPower"] =
      arrow("salaryToPower", "medStrtArrow", -0.096, -0.21, 22, 1, salarySide, "+", 0.045, -0.07);
  layout["priceToPower"] =
      arrow("priceToPower", "medStrtArrow", 0.078, -0.21, -10, 1, priceSide, "-", -0.045, -0.07);
  layout["raiseToFlow"] =
      arrow("raiseToFlow", "longStrtArrow", -0.403, 0.2, 0, 1, salarySide, "+", 0.04, -0.06);
  layout["inflationToFlow"] =
      arrow("inflationToFlow", "medStrtArrow", 0.403, 0.2, 0, 1, priceSide, "+", -0.04, -0.06);
  return layout;
}

}  // namespace app
