#pragma once
// The monkey's guide: it learns from what each of its taps did which object leads from one
// screen to another, and picks the next action towards a screen that still has something
// untried. Random input alone rarely walks a long chain of screens (a story of 24 scenes, each
// with a back button beside its next chevron); a burst of guided steps does, and the random
// input then shakes every screen it opened.
#include <algorithm>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

class screenExplorer {
 public:
  // The action that stands for the back key (every screen offers it).
  static constexpr const char* kBackKey = "key:back";
  // A name that has changed the screen elsewhere is tried this often on a screen where it has
  // not (yet) done so: it may only have been too early (a chevron that shows after a fade).
  static constexpr int kMoverTries = 3;

  // The next action on `screen`, given the names of the objects that can be tapped there now.
  // Open objects come first: those whose name has led to more than one screen (a next
  // chevron; the one whose moves most often led somewhere it had not led before), then names never
  // tried anywhere, then names tried elsewhere that led nowhere there (a play button may move a
  // story on); else the first step towards the nearest screen that offered such objects on its last
  // visit; else names that only ever led to known screens (a back button: tried on every screen, it
  // would send the guide back to the start of a long chain each time); else the back key, if never
  // pressed here; else "" (nothing to learn here).
  std::string choose(const std::string& screen, const std::vector<std::string>& offered,
                     std::mt19937& random) {
    offered_[screen] = std::set<std::string>(offered.begin(), offered.end());
    offered_[screen].erase("");
    std::vector<std::string> byRank[4];
    for (const std::string& name : offered_[screen]) {
      if (isOpen(screen, name)) byRank[rank(name)].push_back(name);
    }
    auto any = [&random](const std::vector<std::string>& names) {
      return names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(random)];
    };
    if (!byRank[0].empty()) {
      // The name that most often led somewhere new when it led anywhere: a next chevron or a
      // play button before a back button that found the menu once.
      std::vector<std::string> best;
      double most = 0;
      for (const std::string& name : byRank[0]) {
        const double share = static_cast<double>(discoveries_[name]) / moves_[name];
        if (share > most) best.clear();
        if (share >= most) {
          most = share;
          best.push_back(name);
        }
      }
      return any(best);
    }
    if (!byRank[1].empty()) return any(byRank[1]);
    if (attempts_[screen][kBackKey] == 0) return kBackKey;
    if (!byRank[3].empty()) return any(byRank[3]);
    const std::string towards = firstStepTowardsPromising(screen);
    if (!towards.empty()) return towards;
    if (!byRank[2].empty()) return any(byRank[2]);
    return "";
  }

  // What an action on `from` led to.
  void observed(const std::string& from, const std::string& action, const std::string& to) {
    ++attempts_[from][action];
    triedAnywhere_.insert(action);
    if (to != from) {
      edges_[from][action] = {to, 0};
      movers_.insert(action);
      ++moves_[action];
      if (targets_[action].insert(to).second) ++discoveries_[action];
      return;
    }
    // A known way that fails three times in a row is forgotten.
    auto edge = edges_[from].find(action);
    if (edge != edges_[from].end() && ++edge->second.failures >= 3) edges_[from].erase(edge);
  }

 private:
  struct step {
    std::string to;
    int failures = 0;
  };

  bool isOpen(const std::string& screen, const std::string& name) {
    const int tries = attempts_[screen][name];
    if (tries == 0) return true;
    return movers_.count(name) != 0 && edges_[screen].count(name) == 0 && tries < kMoverTries;
  }

  // 0: the name has led to several screens; 1: never tried; 2: has changed the screen (always
  // to the same one: a back button); 3: tried, led nowhere.
  int rank(const std::string& name) {
    if (discoveries_[name] > 1) return 0;
    if (triedAnywhere_.count(name) == 0) return 1;
    return movers_.count(name) != 0 ? 2 : 3;
  }

  // A screen reached but never looked at by the guide (a random event took it away at once)
  // may hold anything.
  bool hasPromising(const std::string& screen) {
    auto offered = offered_.find(screen);
    if (offered == offered_.end()) return true;
    for (const std::string& name : offered->second) {
      if (isOpen(screen, name) && rank(name) != 2) return true;
    }
    return false;
  }

  // Breadth first over the known steps: the first action of the shortest way to a screen with
  // promising open objects, or "".
  std::string firstStepTowardsPromising(const std::string& start) {
    std::map<std::string, std::string> firstAction;  // screen -> first action of the way there
    std::queue<std::string> open;
    open.push(start);
    firstAction[start] = "";
    while (!open.empty()) {
      const std::string at = open.front();
      open.pop();
      if (at != start && hasPromising(at)) return firstAction[at];
      for (const auto& [action, next] : edges_[at]) {
        if (firstAction.count(next.to) != 0) continue;
        firstAction[next.to] = at == start ? action : firstAction[at];
        open.push(next.to);
      }
    }
    return "";
  }

  std::map<std::string, std::map<std::string, int>> attempts_;
  std::map<std::string, std::map<std::string, step>> edges_;
  std::map<std::string, std::set<std::string>> offered_;  // on the screen's last visit
  std::set<std::string> triedAnywhere_;
  std::set<std::string> movers_;
  std::map<std::string, std::set<std::string>> targets_;  // name -> the screens it led to
  std::map<std::string, int> moves_;                      // name -> how often it changed the screen
  std::map<std::string, int> discoveries_;  // name -> how often it led to a screen it never had
};
