// A large picture made ready to draw at the size it shows, from its decode (the 1600x2560 paper
// at 1080x1920, on the software renderer): through a texture of its whole texels and a copy
// scaled from it, against scaled straight from the decode into the copy. The pixels are the
// same; each iteration makes fresh blocks, with the launcher's allocator settings, and huge
// pages for SDL's large blocks (argument 1) or not (0). "fresh_MB" is the new memory each
// iteration asks for.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/HugePageBlocks.h"
#include "engine/platform/MemoryReturn.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/ScaledPicture.h"

namespace {

constexpr int kShownW = 1080;
constexpr int kShownH = 1920;

SDL_Surface* decodedPaper() {
  static SDL_Surface* paper =
      IMG_Load((std::string(PENNYRISE_RESOURCE_DIR) + "/images/1600plainPaper.jpg").c_str());
  return paper;
}

// The launcher's allocator settings for the benchmark's run, SDL's own put back after it.
class AllocatorSettings {
 public:
  explicit AllocatorSettings(bool hugePages) {
    eng::returnLargeBlocksPromptly();
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    if (hugePages) eng::backLargeSdlBlocksWithHugePages();
  }
  ~AllocatorSettings() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  AllocatorSettings(const AllocatorSettings&) = delete;
  AllocatorSettings& operator=(const AllocatorSettings&) = delete;

 private:
  SDL_malloc_func malloc_ = nullptr;
  SDL_calloc_func calloc_ = nullptr;
  SDL_realloc_func realloc_ = nullptr;
  SDL_free_func free_ = nullptr;
};

void BM_PaperShownThroughItsWholeTexture(benchmark::State& state) {
  SDL_Surface* paper = decodedPaper();
  if (paper == nullptr) {
    state.SkipWithError("no paper picture");
    return;
  }
  const AllocatorSettings settings(state.range(0) != 0);
  eng::HeadlessCanvas canvas(kShownW, kShownH);
  for (auto _ : state) {
    SDL_Texture* whole = eng::createPictureTexture(canvas.renderer(), paper);
    SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
    SDL_Texture* copy = eng::exactScaledCopy(canvas.renderer(), whole, nullptr, kShownW, kShownH);
    SDL_DestroyTexture(whole);
    benchmark::DoNotOptimize(copy);
    SDL_DestroyTexture(copy);
  }
  state.counters["fresh_MB"] = (paper->w * paper->h + kShownW * kShownH) * 4.0 / 1e6;
}
BENCHMARK(BM_PaperShownThroughItsWholeTexture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PaperScaledFromItsDecode(benchmark::State& state) {
  SDL_Surface* paper = decodedPaper();
  if (paper == nullptr) {
    state.SkipWithError("no paper picture");
    return;
  }
  const AllocatorSettings settings(state.range(0) != 0);
  eng::HeadlessCanvas canvas(kShownW, kShownH);
  for (auto _ : state) {
    SDL_Texture* copy = eng::createScaledPictureTexture(canvas.renderer(), paper, kShownW, kShownH);
    benchmark::DoNotOptimize(copy);
    SDL_DestroyTexture(copy);
  }
  state.counters["fresh_MB"] = kShownW * kShownH * 4.0 / 1e6;
}
BENCHMARK(BM_PaperScaledFromItsDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
