# The browser build's libraries: SDL2, SDL2_ttf and SDL2_image with FreeType, HarfBuzz, libpng
# and zlib, built for WebAssembly by tools/web/build-libraries into PENNYRISE_WEB_LIBS, and
# nlohmann-json's headers from the machine (header-only, so the same for every target).
set(PENNYRISE_WEB_LIBS "" CACHE PATH "Prefix of the WebAssembly libraries (include/, lib/)")
if(NOT EXISTS "${PENNYRISE_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "PENNYRISE_WEB_LIBS (${PENNYRISE_WEB_LIBS}) holds no libSDL2.a: "
                      "run tools/web/build-libraries (scripts/web does)")
endif()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${PENNYRISE_WEB_LIBS}/include/SDL2"
                                                     "${PENNYRISE_WEB_LIBS}/include")
set(web_libraries SDL2_ttf SDL2_image SDL2 harfbuzz freetype png16 z)
foreach(lib ${web_libraries})
  target_link_libraries(PkgConfig::SDL2 INTERFACE "${PENNYRISE_WEB_LIBS}/lib/lib${lib}.a")
endforeach()

# Only nlohmann/ of the machine's headers: the rest of /usr/include is not for WebAssembly.
find_path(PENNYRISE_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
set(json_headers ${CMAKE_BINARY_DIR}/json-headers)
file(MAKE_DIRECTORY ${json_headers})
file(CREATE_LINK ${PENNYRISE_JSON_INCLUDE}/nlohmann ${json_headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_headers})
