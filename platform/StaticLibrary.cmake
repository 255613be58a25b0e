# The same layer as a static library, for the maintenance programs: they run
# as copies outside the installation (in the user's Templates folder), where
# the shared libraries beside the programs are not found. Included by
# CMakeLists.txt after the shared library, whose source lists it reuses.
add_library(QuorvellanPlatformStatic STATIC
  ${PLATFORM_PORTABLE_SOURCES} ${PLATFORM_HEADLESS_SOURCES}
  $<TARGET_OBJECTS:QuorvellanPlatformSdl2> $<TARGET_OBJECTS:QuorvellanPlatformFonts>)
target_include_directories(QuorvellanPlatformStatic PUBLIC include)
target_link_libraries(QuorvellanPlatformStatic PUBLIC Threads::Threads
  PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG PkgConfig::PNG PkgConfig::X11 PkgConfig::ALSA)
set_target_properties(QuorvellanPlatformStatic PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
