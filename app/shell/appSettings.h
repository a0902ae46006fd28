#pragma once
// The addresses the app opens. They belong to the maker, Korvel; every screen takes them from
// here, so a release changes them in this one place.
namespace app::settings {

inline constexpr const char* kMakerSite = "https://korvel.example";
inline constexpr const char* kTermsOfServiceURL = "https://korvel.example/terms-of-service/";

}  // namespace app::settings
