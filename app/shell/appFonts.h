#pragma once
// The app's two fonts, by the names of their files in resources/fonts: Handlee for titles,
// quotations and the story's texts, Roboto Condensed for everything else.
namespace app {

inline constexpr const char* kHandlee = "Handlee-Regular";
inline constexpr const char* kRoboto = "RobotoCondensed-Regular";

}  // namespace app
