# The libraries the game links, for an NDK build. The desktop build finds them with pkg-config;
# here they are built from source trees under VELMIRA_ANDROID_THIRD_PARTY (SDL2, SDL2_image,
# SDL2_mixer, SDL2_ttf, pugixml, json), and the NDK gives GLESv2, EGL and zlib. Each gets the
# target name the desktop build uses, so no module's CMakeLists knows the difference.
set(VELMIRA_ANDROID_THIRD_PARTY "" CACHE PATH "Folder holding the SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, pugixml and json source trees")
if(NOT IS_DIRECTORY "${VELMIRA_ANDROID_THIRD_PARTY}")
  message(FATAL_ERROR "Android build: set VELMIRA_ANDROID_THIRD_PARTY to the folder with the library source trees (docs/android.md)")
endif()

# SDL2 as a shared library (libSDL2.so): its JNI_OnLoad and ours each live in their own library.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS ON)
foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  add_subdirectory("${VELMIRA_ANDROID_THIRD_PARTY}/${lib}" "${CMAKE_BINARY_DIR}/third_party/${lib}" EXCLUDE_FROM_ALL)
endforeach()
set(BUILD_SHARED_LIBS OFF)
set(JSON_BuildTests OFF CACHE BOOL "" FORCE)
add_subdirectory("${VELMIRA_ANDROID_THIRD_PARTY}/pugixml" "${CMAKE_BINARY_DIR}/third_party/pugixml" EXCLUDE_FROM_ALL)
add_subdirectory("${VELMIRA_ANDROID_THIRD_PARTY}/json" "${CMAKE_BINARY_DIR}/third_party/json" EXCLUDE_FROM_ALL)

# Sources include both <SDL.h> and <SDL2/SDL.h>: the second form gets a folder of its own.
set(sdl_prefix_dir "${CMAKE_BINARY_DIR}/android-include")
foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  file(GLOB headers "${VELMIRA_ANDROID_THIRD_PARTY}/${lib}/include/*.h" "${VELMIRA_ANDROID_THIRD_PARTY}/${lib}/*.h")
  file(COPY ${headers} DESTINATION "${sdl_prefix_dir}/SDL2")
endforeach()

function(velmira_android_library name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::${name} INTERFACE ${ARGN})
endfunction()
velmira_android_library(SDL2 SDL2::SDL2)
target_include_directories(PkgConfig::SDL2 INTERFACE "${sdl_prefix_dir}" "${sdl_prefix_dir}/SDL2")
velmira_android_library(SDL2_IMAGE SDL2_image::SDL2_image)
velmira_android_library(SDL2_MIXER SDL2_mixer::SDL2_mixer)
velmira_android_library(SDL2_TTF SDL2_ttf::SDL2_ttf)
velmira_android_library(GLESV2 GLESv2)
velmira_android_library(EGL EGL)
velmira_android_library(PUGIXML pugixml::pugixml)
velmira_android_library(ZLIB z)
