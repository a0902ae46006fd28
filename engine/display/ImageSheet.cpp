/*
 * Looks up frames by number and picks the copy of a sheet that suits a magnification.
 * addSharperCopy keeps the copies sorted by density, and sheetFor and nextSheetFor rely on that
 * order. SheetImage takes its size from its own sheet's frame.
 */
#include "engine/display/ImageSheet.h"

#include <algorithm>
#include <utility>

namespace eng {

std::shared_ptr<ImageSheet> ImageSheet::create(const std::string& file,
                                               SheetDescription description) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->file_ = file;
  sheet->description_ = std::move(description);
  return sheet;
}

const SheetFrame* ImageSheet::frame(int n) const {
  if (n < 1 || n > numFrames()) return nullptr;
  return &description_.frames[static_cast<size_t>(n - 1)];
}

void ImageSheet::addSharperCopy(std::shared_ptr<ImageSheet> sheet, float density) {
  if (!sheet || !(density > 1) || sheet.get() == this) return;
  // Goes before the first strictly denser copy, so equal densities keep the order added.
  auto at = std::find_if(sharper_.begin(), sharper_.end(),
                         [&](const SharperCopy& c) { return c.density > density; });
  sharper_.insert(at, {std::move(sheet), density});
}

namespace {

// Rounding in a transform must not switch sheets for a picture drawn at its own size.
constexpr float kTolerance = 1.01f;

}  // namespace

const ImageSheet& ImageSheet::sheetFor(float magnification, float& density) const {
  density = 1;
  if (!(magnification > kTolerance) || sharper_.empty()) return *this;
  for (const SharperCopy& c : sharper_) {
    // With copies at 2 and 4, a magnification of 2.01 still takes the 2 (2 * 1.01 = 2.02), while
    // 2.5 takes the 4.
    if (c.density * kTolerance >= magnification) {
      density = c.density;
      return *c.sheet;
    }
  }
  density = sharper_.back().density;
  return *sharper_.back().sheet;
}

const ImageSheet* ImageSheet::nextSheetFor(float magnification, float& from) const {
  float density = 1;
  for (const SharperCopy& c : sharper_) {
    // Here density belongs to the sheet before c, at first this one. With copies at 2 and 4 and a
    // magnification of 1.5, the second pass returns the 4 with from = 2.02.
    if (density * kTolerance >= magnification) {
      from = density * kTolerance;
      return c.sheet.get();
    }
    density = c.density;
  }
  return nullptr;
}

std::shared_ptr<SheetImage> SheetImage::create(Group* parent, std::shared_ptr<ImageSheet> sheet,
                                               int frame) {
  auto img = std::make_shared<SheetImage>();
  img->sheet_ = std::move(sheet);
  img->setFrame(frame);
  if (parent != nullptr) parent->insertObject(img);
  return img;
}

std::shared_ptr<SheetImage> SheetImage::createSized(Group* parent,
                                                    std::shared_ptr<ImageSheet> sheet, int frame,
                                                    float w, float h) {
  auto img = create(parent, std::move(sheet), frame);
  // A missing frame keeps the size 0 that setFrame gave it, whatever w and h say.
  if (img->frame() != nullptr) {
    img->setWidth(w);
    img->setHeight(h);
  }
  return img;
}

void SheetImage::setFrame(int frame) {
  frame_ = frame;
  const SheetFrame* f = this->frame();
  width_ = f != nullptr ? static_cast<float>(f->untrimmedWidth()) : 0;
  height_ = f != nullptr ? static_cast<float>(f->untrimmedHeight()) : 0;
}

}  // namespace eng
