/*
 * Builds images whose size and loaded_ flag are settled once, at creation. Both factories ask the
 * measurer found through the parent, then insert the finished image.
 */
#include "engine/display/ImageObject.h"

#include "engine/display/Measurer.h"

namespace eng {

std::shared_ptr<ImageObject> ImageObject::create(Group* parent, const std::string& file, float x,
                                                 float y) {
  auto img = std::make_shared<ImageObject>();
  img->file_ = file;
  img->x = x;
  img->y = y;
  Measurer* m = measurerFor(parent);
  // Without a measurer or a readable file the image stays 0 x 0 and not loaded, yet is still
  // inserted.
  if (const auto size = m != nullptr ? m->imageSize(file) : std::nullopt) {
    img->loaded_ = true;
    img->width_ = static_cast<float>(size->width);
    img->height_ = static_cast<float>(size->height);
  }
  if (parent != nullptr) parent->insertObject(img);
  return img;
}

std::shared_ptr<ImageObject> ImageObject::createSized(Group* parent, const std::string& file,
                                                      float w, float h) {
  auto img = std::make_shared<ImageObject>();
  img->file_ = file;
  Measurer* m = measurerFor(parent);
  // The given size holds even for an unreadable file.
  img->loaded_ = m != nullptr && m->imageSize(file).has_value();
  img->setWidth(w);
  img->setHeight(h);
  if (parent != nullptr) parent->insertObject(img);
  return img;
}

}  // namespace eng
