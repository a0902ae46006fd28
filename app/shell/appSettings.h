#pragma once
// The addresses the app opens. They belong to the maker, Korvel, and its partners; every screen
// takes them from here, so a release changes them in this one place. Each is opened through
// SystemServices::openURL, which accepts only http, https and mailto addresses.
namespace app::settings {

inline constexpr const char* kMakerSite = "https://korvel.example";
inline constexpr const char* kTermsOfServiceURL = "https://korvel.example/terms-of-service/";
// The first partner's site, and its page that lists the whole series of apps.
inline constexpr const char* kTavrinSite = "https://tavrin.example";
inline constexpr const char* kSeriesPage = "https://tavrin.example/system-dynamics-apps/";
// The second partner takes mail only.
inline constexpr const char* kMeskaroMail = "hello@meskaro.example";
inline constexpr const char* kMeskaroMailSubject = "Hello%20MESKARO";  // already percent-encoded
// The app's page in the web store, opened by the rate button of the desktop build.
inline constexpr const char* kWebStorePage = "https://apps.korvel.example/pennyrise/";
// The app's identifier in the platform stores, for their own store page
// (SystemServices::openStorePage with kWebStorePage beside it).
inline constexpr const char* kStoreAppId = "example.korvel.pennyrise";

}  // namespace app::settings
