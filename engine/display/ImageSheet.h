#pragma once
// An image sheet (texture atlas): one image file and the frames in it. Frames are numbered
// from 1. A trimmed frame stores only part of its picture: its untrimmed size is
// sourceWidth x sourceHeight and the stored pixels sit at (sourceX, sourceY) inside it.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"

namespace eng {

struct SheetFrame {
  int x = 0;  // top-left of the stored pixels in the sheet image
  int y = 0;
  int width = 0;  // size of the stored pixels
  int height = 0;
  bool trimmed = false;  // the source fields below are given
  int sourceX = 0;
  int sourceY = 0;
  int sourceWidth = 0;
  int sourceHeight = 0;
  int untrimmedWidth() const { return trimmed ? sourceWidth : width; }
  int untrimmedHeight() const { return trimmed ? sourceHeight : height; }
};

struct SheetDescription {
  std::vector<SheetFrame> frames;
  int sheetContentWidth = 0;  // the sheet's size the frame values refer to; 0: the file's size
  int sheetContentHeight = 0;
};

class ImageSheet {
 public:
  static std::shared_ptr<ImageSheet> create(const std::string& file, SheetDescription description);

  const std::string& file() const { return file_; }
  const SheetDescription& description() const { return description_; }
  int numFrames() const { return static_cast<int>(description_.frames.size()); }
  // Frame n (from 1), or nullptr when out of range.
  const SheetFrame* frame(int n) const;

  // A sharper copy of this sheet: the same pictures under the same frame numbers, stored at
  // `density` times the pixels in each direction (2: twice as wide and as high). A frame
  // drawn larger on screen than its own pixels is drawn from a sharper copy instead, scaled
  // into the same rectangle; sizes, anchors and hits always keep to this sheet's frames.
  struct SharperCopy {
    std::shared_ptr<ImageSheet> sheet;
    float density = 1;
  };
  // Copies of density 1 or less, or without a sheet, are ignored; the list stays ordered by
  // density.
  void addSharperCopy(std::shared_ptr<ImageSheet> sheet, float density);
  const std::vector<SharperCopy>& sharperCopies() const { return sharper_; }

  // The sheet to draw from when this sheet's pixels would be magnified `magnification` times
  // on screen (screen pixels per stored pixel): this sheet up to a magnification of 1, else
  // the least dense copy that needs no magnifying, else the densest copy. Returns the density
  // of the chosen sheet (1 for this one) through `density`.
  const ImageSheet& sheetFor(float magnification, float& density) const;
  // The sheet sheetFor gives next as the magnification grows past what it gives now, and the
  // magnification it gives that one above (through `from`); null when it gives the densest now.
  const ImageSheet* nextSheetFor(float magnification, float& from) const;

 private:
  std::string file_;
  SheetDescription description_;
  std::vector<SharperCopy> sharper_;
};

// One frame of a sheet. Its rectangle is the frame's untrimmed size (or a given size, which
// scales the whole untrimmed picture); anchors, bounds and hits use that rectangle. A frame
// number out of range draws nothing and has size 0.
class SheetImage : public DisplayObject {
 public:
  static std::shared_ptr<SheetImage> create(Group* parent, std::shared_ptr<ImageSheet> sheet,
                                            int frame);
  static std::shared_ptr<SheetImage> createSized(Group* parent, std::shared_ptr<ImageSheet> sheet,
                                                 int frame, float w, float h);
  ObjectKind kind() const override { return ObjectKind::SheetImage; }

  Color fillColor{1, 1, 1, 1};
  void setFillColor(Color c) { fillColor = c; }

  const std::shared_ptr<ImageSheet>& sheet() const { return sheet_; }
  int frameNumber() const { return frame_; }
  const SheetFrame* frame() const { return sheet_ ? sheet_->frame(frame_) : nullptr; }
  // Shows another frame at that frame's own untrimmed size.
  void setFrame(int frame);

  float width() const override { return width_; }
  float height() const override { return height_; }
  void setWidth(float w) { width_ = w < 0 ? 0 : w; }
  void setHeight(float h) { height_ = h < 0 ? 0 : h; }

 private:
  std::shared_ptr<ImageSheet> sheet_;
  int frame_ = 0;
  float width_ = 0;
  float height_ = 0;
};

}  // namespace eng
