#pragma once
// Changes the layout editor merges into the diagram's layouts at start-up, after the visuals
// are made, before it saves the documents copies: the two flow arrows' frame, the purchasing
// power's free range, the info card texts and the percentages' label size. The visuals on
// screen are not changed by them.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct layoutAmendment {
  std::string visualKey;
  nlohmann::json fields = nlohmann::json::object();  // copied into the entry, one by one
  std::vector<std::string> removed;                  // fields taken out of the entry
};

std::vector<layoutAmendment> variableImageAmendments();
std::vector<layoutAmendment> arrowImageAmendments();

// Copies each amendment's fields into the entry of the same key (made when absent) and takes
// out its removed fields. A layout that is not an object is left alone.
void mergeAmendments(nlohmann::json& layout, const std::vector<layoutAmendment>& amendments);

}  // namespace app
