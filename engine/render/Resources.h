#pragma once
// Process-wide resource lookup for fonts and images. Every engine in the process shares one
// resource folder; set it once at start-up (tests point it at their own folder).
#include <filesystem>
#include <string>

namespace eng {

// The font name that stands for the system's sans font.
inline constexpr const char* kSystemFont = "system";

void setResourceDir(const std::filesystem::path& dir);
std::filesystem::path resourceDir();

// A resource path: absolute paths stay as they are, relative ones are under resourceDir().
std::filesystem::path resourcePath(const std::string& file);

// The font file for a font name: "<resourceDir>/fonts/<name>.ttf", the system font for
// kSystemFont. Empty when no such file exists.
std::filesystem::path fontFile(const std::string& fontName);

}  // namespace eng
