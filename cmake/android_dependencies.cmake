# The libraries the game links, for an NDK build (docs/android.md). No pkg-config: SDL2 and its
# three libraries come each from its own source tree (VELMIRA_SDL2_SOURCE_DIR, ...) or, where
# that is empty, from its CMake package (find_package, which SDL2_DIR, SDL2_image_DIR, ... or
# CMAKE_PREFIX_PATH point at). pugixml and json come from source trees too; the NDK gives
# GLESv2, EGL, zlib, android and log. Each ends up under the velmira:: name the desktop build
# gives it.
include(${CMAKE_CURRENT_LIST_DIR}/velmira_library.cmake)

set(VELMIRA_ANDROID_THIRD_PARTY "" CACHE PATH
  "Folder holding source trees named SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, pugixml and json (the default for each *_SOURCE_DIR)")

# name: the package name; var: the stem of its cache variable.
function(velmira_android_source_dir name var)
  set(default "")
  if(VELMIRA_ANDROID_THIRD_PARTY AND IS_DIRECTORY "${VELMIRA_ANDROID_THIRD_PARTY}/${name}")
    set(default "${VELMIRA_ANDROID_THIRD_PARTY}/${name}")
  endif()
  set(VELMIRA_${var}_SOURCE_DIR "${default}" CACHE PATH
    "${name} source tree; empty: find_package(${name} CONFIG) (${name}_DIR or CMAKE_PREFIX_PATH)")
  if(VELMIRA_${var}_SOURCE_DIR AND NOT EXISTS "${VELMIRA_${var}_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "VELMIRA_${var}_SOURCE_DIR=${VELMIRA_${var}_SOURCE_DIR} is not a ${name} source tree (no CMakeLists.txt)")
  endif()
endfunction()

# SDL2 as a shared library (libSDL2.so): its JNI_OnLoad and ours each live in their own library.
# The three libraries are shared too, as SDL's activity loads each by name.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
# Only what the game loads: PNG and JPEG pictures, MP3, Ogg and WAV sounds, TrueType fonts;
# nothing that needs a library the NDK lacks.
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_OPUS OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MOD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_MIDI OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_FLAC OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_WAVPACK OFF CACHE BOOL "" FORCE)
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)

set(sdl_prefix_dir "${CMAKE_BINARY_DIR}/android-include/SDL2")
set(BUILD_SHARED_LIBS ON)
foreach(entry "SDL2;SDL2;SDL2::SDL2" "SDL2_image;SDL2_IMAGE;SDL2_image::SDL2_image"
              "SDL2_mixer;SDL2_MIXER;SDL2_mixer::SDL2_mixer" "SDL2_ttf;SDL2_TTF;SDL2_ttf::SDL2_ttf")
  list(GET entry 0 name)
  list(GET entry 1 var)
  list(GET entry 2 target)
  velmira_android_source_dir(${name} ${var})
  set(dir "${VELMIRA_${var}_SOURCE_DIR}")
  if(dir)
    add_subdirectory("${dir}" "${CMAKE_BINARY_DIR}/third_party/${name}" EXCLUDE_FROM_ALL)
    # Sources include both <SDL.h> and <SDL2/SDL.h>: the second form gets a folder of its own.
    file(GLOB headers "${dir}/include/*.h" "${dir}/*.h")
    file(COPY ${headers} DESTINATION "${sdl_prefix_dir}")
  else()
    find_package(${name} CONFIG)
    if(NOT ${name}_FOUND)
      message(FATAL_ERROR "Android build: no ${name}. Set VELMIRA_${var}_SOURCE_DIR to its source tree, "
                          "or ${name}_DIR to the folder of its ${name}Config.cmake (docs/android.md).")
    endif()
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "Android build: ${name} made no ${target} target; it needs ${name} 2.26 (SDL2) or 2.6 (the others) or later")
  endif()
  velmira_library(${name} ${target})
endforeach()
set(BUILD_SHARED_LIBS OFF)
# <SDL2/SDL.h> from the copied headers, <SDL.h> from the SDL2 target itself.
target_include_directories(velmira::SDL2 INTERFACE "${CMAKE_BINARY_DIR}/android-include")

set(JSON_BuildTests OFF CACHE BOOL "" FORCE)
foreach(entry "pugixml;PUGIXML" "json;JSON")
  list(GET entry 0 name)
  list(GET entry 1 var)
  velmira_android_source_dir(${name} ${var})
  if(NOT VELMIRA_${var}_SOURCE_DIR)
    message(FATAL_ERROR "Android build: set VELMIRA_${var}_SOURCE_DIR (or VELMIRA_ANDROID_THIRD_PARTY) to the ${name} source tree")
  endif()
  add_subdirectory("${VELMIRA_${var}_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/third_party/${name}" EXCLUDE_FROM_ALL)
endforeach()

velmira_library(pugixml pugixml::pugixml)
velmira_library(GLESv2 GLESv2)
velmira_library(EGL EGL)
velmira_library(zlib z)
