#pragma once
// The diagram's layouts written out in code: what the layout editor starts from when its
// rebuild switch is on, instead of the resource files. They are the shipped layouts before the
// amendments (layoutAmendments.h): the raise's arrow still has the long frame, the two
// percentages the smaller labels, and no entry has card texts. Merged with the amendments they
// give the shipped resource files exactly; a tuned layout copied into the resources belongs
// here too.
#include <nlohmann/json.hpp>

namespace app {

nlohmann::json builtInVariableImageData();
nlohmann::json builtInArrowImageData();

}  // namespace app
