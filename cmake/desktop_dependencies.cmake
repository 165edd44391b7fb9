# The libraries the game links, for the desktop build: Debian's, found with pkg-config. Each gets
# a velmira:: target name; the NDK build (android_dependencies.cmake) makes the same names from
# source trees or CMake packages, so no module's CMakeLists knows which build it is in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
find_package(nlohmann_json REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/velmira_library.cmake)
velmira_library(SDL2 PkgConfig::SDL2)
velmira_library(SDL2_image PkgConfig::SDL2_IMAGE)
velmira_library(SDL2_mixer PkgConfig::SDL2_MIXER)
velmira_library(SDL2_ttf PkgConfig::SDL2_TTF)
velmira_library(GLESv2 PkgConfig::GLESV2)
velmira_library(EGL PkgConfig::EGL)
velmira_library(pugixml PkgConfig::PUGIXML)
velmira_library(zlib PkgConfig::ZLIB)
