#pragma once
// Flows and auxiliaries: variables computed from an equation text.
#include "app/model/variableClass.h"

namespace app {

class flowOrAuxClass : public variableClass {
 public:
  std::string eqnStmt;
  std::optional<double> prevValue;

  void setEquation(std::string text) { eqnStmt = std::move(text); }
  const std::string& getEquation() const { return eqnStmt; }
  // When the whole equation reads as a number, value and prevValue become that number;
  // otherwise the value of the last computation stays.
  void initialize() override;
  std::optional<double> getPrevValue() const { return prevValue; }
  void setPrevValue(double v) { prevValue = v; }

  // The equation as a plain number (a signed decimal with optional fraction and exponent,
  // blanks around it allowed), or nothing.
  std::optional<double> equationNumber() const;

 protected:
  flowOrAuxClass(std::string typeName, const variableDescription& d);
};

class flowClass : public flowOrAuxClass {
 public:
  explicit flowClass(const variableDescription& d = {}) : flowOrAuxClass("flow", d) {}
  static std::shared_ptr<flowClass> newFlowObject(const variableDescription& d = {}) {
    return std::make_shared<flowClass>(d);
  }
};

class auxClass : public flowOrAuxClass {
 public:
  explicit auxClass(const variableDescription& d = {}) : flowOrAuxClass("aux", d) {}
  static std::shared_ptr<auxClass> newAuxObject(const variableDescription& d = {}) {
    return std::make_shared<auxClass>(d);
  }
};

// Reads a whole text as a plain decimal number, blanks around it allowed.
std::optional<double> readPlainNumber(std::string_view text);

}  // namespace app
