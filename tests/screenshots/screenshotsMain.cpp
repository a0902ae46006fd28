// The pictures of the docs, drawn by the headless harness, one set at a time:
//   screenshots SET OUT_DIR [ARGS...]
// One program for every set, so the build links the whole app once for them all.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/screenshots/screenshotSets.h"

namespace {

struct pictureSet {
  std::string_view name;
  int (*take)(int argc, char** argv);
  std::string_view pictures;
};

constexpr pictureSet kSets[] = {
    {"shell", screenshots::shellScreenshots, "the opening screens"},
    {"screens", screenshots::screensScreenshots,
     "the main menu, about, info pages, the model screen and help tour"},
    {"story", screenshots::storyScreenshots, "story scenes"},
    {"language", screenshots::languageScreenshots,
     "a story scene and the info menu in each language"},
    {"diagram", screenshots::diagramScreenshots, "the diagram"},
    {"card", screenshots::cardScreenshots, "the info card and a zoomed diagram"},
    {"graph", screenshots::graphScreenshots, "the graph panel, the comparison and the run table"},
    {"controller", screenshots::controllerScreenshots, "the control row and the slider panel"},
    {"editor", screenshots::editorScreenshots, "the layout editor"},
    {"layout", screenshots::layoutScreenshots,
     "every story scene and the model screen at one size (OUT_DIR WIDTHxHEIGHT [phone])"},
};

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s SET OUT_DIR [SCALE]; the sets:\n", program);
  for (const pictureSet& set : kSets) {
    std::fprintf(stderr, "  %-10.*s %.*s\n", static_cast<int>(set.name.size()), set.name.data(),
                 static_cast<int>(set.pictures.size()), set.pictures.data());
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(argv[0]);
  const std::string_view wanted = argv[1];
  for (const pictureSet& set : kSets) {
    if (set.name != wanted) continue;
    // The set sees "PROGRAM SET" as its own name, so its messages say how it was called.
    std::string name = std::string(argv[0]) + " " + argv[1];
    std::vector<char*> args{name.data()};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return set.take(argc - 1, args.data());
  }
  std::fprintf(stderr, "%s: no picture set named \"%s\"\n", argv[0], argv[1]);
  return usage(argv[0]);
}
