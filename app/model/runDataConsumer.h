#pragma once
// What a view of the run plugs in as: the diagram and the graphs take each finished run's data;
// the graphs then set their scales; the diagram shows its default state after the very first
// run.
#include <string>

#include "app/core/runData.h"

namespace app {

class runDataConsumer {
 public:
  virtual ~runDataConsumer() = default;
  virtual void takeRunData(const runDataPtr& data) = 0;
  virtual void setScales() {}
  virtual void updateVisual(const std::string& /*what*/) {}
};

}  // namespace app
