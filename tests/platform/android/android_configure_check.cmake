# Configures the whole tree as an NDK build would (ANDROID set, no pkg-config at all), with stand-in
# source trees for SDL2, SDL2_image, SDL2_mixer, pugixml and json and a CMake package for SDL2_ttf,
# and checks that libmain.so's target and the asset list come out.
#   cmake -DSOURCE=<repository> -DWORK=<scratch folder> -P android_configure_check.cmake
file(REMOVE_RECURSE "${WORK}")
function(fake_tree name target)
  file(WRITE "${WORK}/third_party/${name}/CMakeLists.txt"
    "add_library(${name}_fake INTERFACE)\nadd_library(${target} ALIAS ${name}_fake)\n")
endfunction()
fake_tree(SDL2 SDL2::SDL2)
file(WRITE "${WORK}/third_party/SDL2/include/SDL.h" "")
fake_tree(SDL2_image SDL2_image::SDL2_image)
fake_tree(SDL2_mixer SDL2_mixer::SDL2_mixer)
fake_tree(pugixml pugixml::pugixml)
fake_tree(json nlohmann_json::nlohmann_json)
file(WRITE "${WORK}/packages/SDL2_ttf/SDL2_ttfConfig.cmake"
  "add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build"
    -DANDROID=ON -DVELMIRA_TESTS=OFF -DPKG_CONFIG_EXECUTABLE=/bin/false
    -DVELMIRA_ANDROID_THIRD_PARTY=${WORK}/third_party
    -DVELMIRA_SDL2_TTF_SOURCE_DIR= -DSDL2_ttf_DIR=${WORK}/packages/SDL2_ttf
    -DVELMIRA_ANDROID_ASSETS_DIR=${WORK}/assets
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the Android configure failed:\n${out}\n${err}")
endif()
if(err MATCHES "PkgConfig|pkg-config|pkg_check_modules")
  message(FATAL_ERROR "the Android configure touched pkg-config:\n${err}")
endif()
file(GLOB_RECURSE main_target "${WORK}/build/platform/android/CMakeFiles/main.dir/*")
if(NOT main_target)
  message(FATAL_ERROR "no libmain.so target in the Android configure")
endif()
foreach(f "${WORK}/build/android-include/SDL2/SDL.h" "${WORK}/assets/velmira-assets.txt")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "the Android configure did not write ${f}")
  endif()
endforeach()
