// Build settings of the ad and rating subsystem: the service identifiers,
// the outside pages and the store application id. They are CMake cache
// variables (TARNWYK_*) with harmless placeholder defaults; the game only
// hands them to the services and the browser.
#pragma once

namespace settings {
extern const char* const kBannerAdUnit;
extern const char* const kInterstitialAdUnit;
extern const char* const kVideoAppId;
extern const char* const kVideoZoneId;
extern const char* const kWalkthroughPage;
extern const char* const kPrivacyPage;
extern const char* const kStoreAppId;
}  // namespace settings
