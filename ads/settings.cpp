/*
 * Turns the TARNWYK_* macros into the constants that the ad, rating and link code reads. Each
 * macro has its own guard, so a build may pass some values and leave the rest to the fallbacks.
 */
#include "ads/settings.h"

// The build passes every value; these fallbacks only serve a build that
// compiles this file without them.
#ifndef TARNWYK_BANNER_AD_UNIT
#define TARNWYK_BANNER_AD_UNIT "0000000000000000/0000000001"
#endif
#ifndef TARNWYK_INTERSTITIAL_AD_UNIT
#define TARNWYK_INTERSTITIAL_AD_UNIT "0000000000000000/0000000002"
#endif
#ifndef TARNWYK_VIDEO_APP_ID
#define TARNWYK_VIDEO_APP_ID "app00000000000000000"
#endif
#ifndef TARNWYK_VIDEO_ZONE_ID
#define TARNWYK_VIDEO_ZONE_ID "vz000000000000000000"
#endif
#ifndef TARNWYK_WALKTHROUGH_PAGE
#define TARNWYK_WALKTHROUGH_PAGE "https://www.example.org/tarnwyk/walkthrough"
#endif
#ifndef TARNWYK_PRIVACY_PAGE
#define TARNWYK_PRIVACY_PAGE "https://www.example.org/tarnwyk/privacy"
#endif
#ifndef TARNWYK_STORE_APP_ID
#define TARNWYK_STORE_APP_ID "000000"
#endif

namespace settings {
// The header's extern declarations give these constants external linkage. Without that include a
// const at namespace scope would be private to this source, and the users of the names would fail
// to link.
const char* const kBannerAdUnit = TARNWYK_BANNER_AD_UNIT;
const char* const kInterstitialAdUnit = TARNWYK_INTERSTITIAL_AD_UNIT;
const char* const kVideoAppId = TARNWYK_VIDEO_APP_ID;
const char* const kVideoZoneId = TARNWYK_VIDEO_ZONE_ID;
const char* const kWalkthroughPage = TARNWYK_WALKTHROUGH_PAGE;
const char* const kPrivacyPage = TARNWYK_PRIVACY_PAGE;
const char* const kStoreAppId = TARNWYK_STORE_APP_ID;
}  // namespace settings
