#pragma once
// An image from a single file (a path under the resource folder, or absolute). Made at the
// file's pixel size, or at a given size; a file that cannot be read gives an image that draws
// nothing. fillColor tints: it multiplies the pixels.
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Group.h"

namespace eng {

class ImageObject : public DisplayObject {
 public:
  static std::shared_ptr<ImageObject> create(Group* parent, const std::string& file, float x = 0,
                                             float y = 0);
  static std::shared_ptr<ImageObject> createSized(Group* parent, const std::string& file, float w,
                                                  float h);
  ObjectKind kind() const override { return ObjectKind::Image; }

  Color fillColor{1, 1, 1, 1};
  void setFillColor(Color c) { fillColor = c; }
  // The opaque colour that lies under the whole image wherever it is drawn (a page under a
  // picture laid over it at some alpha), when whoever lays it out knows so. A renderer may then
  // keep the image already laid over that colour and draw it as an opaque picture: the same
  // pixels, with what lies under it no longer needed to make them. Unset, nothing is assumed.
  std::optional<Color> opaqueColorBeneath;

  const std::string& file() const { return file_; }
  bool loaded() const { return loaded_; }
  float width() const override { return width_; }
  float height() const override { return height_; }
  void setWidth(float w) { width_ = w < 0 ? 0 : w; }
  void setHeight(float h) { height_ = h < 0 ? 0 : h; }

 private:
  std::string file_;
  bool loaded_ = false;
  float width_ = 0;
  float height_ = 0;
};

}  // namespace eng
