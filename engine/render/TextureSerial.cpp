#include "engine/render/TextureSerial.h"

namespace eng {

std::uint64_t textureSerial(SDL_Texture* texture) {
  static std::uint64_t next = 0;  // only the UI thread draws
  if (texture == nullptr) return 0;
  void* data = SDL_GetTextureUserData(texture);
  if (data == nullptr) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the user data holds a number, never dereferenced
    data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(++next));
    SDL_SetTextureUserData(texture, data);
  }
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
}

}  // namespace eng
