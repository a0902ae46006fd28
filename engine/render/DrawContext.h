#pragma once
// What the drawers of the object kinds share while a frame is drawn: the SDL renderer, the
// triangle batch, the tessellator and the caches of textures and triangles.
#include <SDL.h>

#include "engine/display/DisplayObject.h"
#include "engine/render/Batch.h"
#include "engine/render/DrawList.h"
#include "engine/render/FinishedCache.h"
#include "engine/render/ImageCache.h"
#include "engine/render/LineCache.h"
#include "engine/render/Resources.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/Tessellation.h"
#include "engine/render/TextCache.h"

namespace eng {

SDL_Color toSDL(const Color& c, float alpha);

struct DrawContext {
  DrawContext(SDL_Renderer* r, Resources& res)
      : renderer(r), batch(list), images(r, res), texts(r, res.fonts()), finished(r) {}

  SDL_Renderer* renderer;
  DrawList list;  // what the frame draws, written down before it is drawn
  TriangleBatch batch;
  Tessellator tess;
  ImageCache images;
  TextCache texts;
  LineCache lines;
  FinishedCache finished;
  ScaledCopies scaled;

  bool software = false;      // SDL's software renderer (with render targets)
  bool keepUnchanged = true;  // use finished copies there
  bool geometryOnly = false;  // set while an object's triangles are collected for a copy
  float copyAlpha = 1;        // meanwhile, the effective alpha for plain copies made at once
  // Set by a drawer whose texels stand in for others of another size, which it shows once
  // things rest (a text drawn from a rasterisation of another size while it zooms): their copies
  // are drawn by their nearest texel, never from a copy scaled first (see
  // DrawList::standInCopy). It holds from the drawer's call through drawDirect's return.
  bool standIn = false;

  // An object and its subtree; parentToPixels maps the parent's space to pixels.
  void drawObject(const DisplayObject& obj, const Affine& parentToPixels, float parentAlpha);
  // The object itself, through the drawer of its kind; m maps its local space to pixels.
  void drawDirect(const DisplayObject& obj, const Affine& m, float alpha);

  // The alpha a plain copy of colour c is drawn at (with copyAlpha while geometryOnly).
  Uint8 copyAlphaOf(SDL_Color c) const;

  // Draws texels [u0,u1]x[v0,v1] (0..1) onto the local rectangle [x0,x1]x[y0,y1]; snap puts an
  // axis-aligned quad on whole pixels.
  void texturedQuad(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1,
                    float u0, float v0, float u1, float v1, SDL_Color c, bool snap = false);
};

}  // namespace eng
