# The core, shared by the native build (CMakeLists.txt) and the browser
# build (backends/web/CMakeLists.txt); TARNWYK_ROOT is the source tree.
# The core: the display runtime, the game, the fake services, the local
# stand-ins for the ad, video and rating services, and game/, which makes a
# game process of them. No SDL
# target is linked into it or into its test binary core_tests, so an SDL
# call anywhere in the core fails to link (the check sdl_stays_out proves it).
set(CORE_FOLDERS runtime state shell inventory world closeups ads effects standins game)
set(CORE_SOURCES)
foreach(folder ${CORE_FOLDERS})
  file(GLOB folder_sources CONFIGURE_DEPENDS ${TARNWYK_ROOT}/${folder}/*.cpp)
  list(APPEND CORE_SOURCES ${folder_sources})
endforeach()
# The world's facts (assets/data/) are compiled in: the core reads no files.
file(READ ${TARNWYK_ROOT}/assets/data/world_map.json WORLD_MAP_JSON)
file(READ ${TARNWYK_ROOT}/assets/data/items.json ITEMS_JSON)
configure_file(${TARNWYK_ROOT}/world/world_data.cpp.in ${CMAKE_BINARY_DIR}/generated/world_data.cpp @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${TARNWYK_ROOT}/assets/data/world_map.json ${TARNWYK_ROOT}/assets/data/items.json)
add_library(core STATIC ${CORE_SOURCES} ${CMAKE_BINARY_DIR}/generated/world_data.cpp)
target_include_directories(core PUBLIC ${TARNWYK_ROOT})
target_link_libraries(core PUBLIC nlohmann_json::nlohmann_json)

# Settings of the ads, the outside pages and the store. The defaults are
# placeholders that reach nothing; a release build sets real ones.
set(TARNWYK_BANNER_AD_UNIT "0000000000000000/0000000001" CACHE STRING
    "Banner ad unit id (publisher number/slot number)")
set(TARNWYK_INTERSTITIAL_AD_UNIT "0000000000000000/0000000002" CACHE STRING
    "Interstitial ad unit id (publisher number/slot number)")
set(TARNWYK_VIDEO_APP_ID "app00000000000000000" CACHE STRING
    "Video ad application id (20 letters and digits)")
set(TARNWYK_VIDEO_ZONE_ID "vz000000000000000000" CACHE STRING
    "Video ad zone id (20 letters and digits)")
set(TARNWYK_WALKTHROUGH_PAGE "https://www.example.org/tarnwyk/walkthrough" CACHE STRING
    "Address of the walkthrough video page")
set(TARNWYK_PRIVACY_PAGE "https://www.example.org/tarnwyk/privacy" CACHE STRING
    "Address of the privacy-policy page")
set(TARNWYK_STORE_APP_ID "000000" CACHE STRING "Store application id (six digits)")
foreach(setting BANNER_AD_UNIT INTERSTITIAL_AD_UNIT VIDEO_APP_ID VIDEO_ZONE_ID
                WALKTHROUGH_PAGE PRIVACY_PAGE STORE_APP_ID)
  set_property(SOURCE ${TARNWYK_ROOT}/ads/settings.cpp APPEND PROPERTY COMPILE_DEFINITIONS
               "TARNWYK_${setting}=\"${TARNWYK_${setting}}\"")
endforeach()

