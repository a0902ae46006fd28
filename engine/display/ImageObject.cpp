#include "engine/display/ImageObject.h"

#include "engine/render/ImageInfo.h"

namespace eng {

std::shared_ptr<ImageObject> ImageObject::create(Group* parent, const std::string& file, float x,
                                                 float y) {
  auto img = std::make_shared<ImageObject>();
  img->file_ = file;
  img->x = x;
  img->y = y;
  if (const auto size = imageFileSize(file)) {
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
  img->loaded_ = imageFileSize(file).has_value();
  img->setWidth(w);
  img->setHeight(h);
  if (parent != nullptr) parent->insertObject(img);
  return img;
}

}  // namespace eng
