# Writes the asset list the Android entry copies out of the APK (velmira-assets.txt): a stamp
# of every file's content on the first line, then each file's path relative to RESOURCES.
#   cmake -DRESOURCES=<resources folder> -DOUT=<assets folder>/velmira-assets.txt -P asset_list.cmake
if(NOT RESOURCES OR NOT OUT)
  message(FATAL_ERROR "asset_list.cmake needs -DRESOURCES=<folder> and -DOUT=<file>")
endif()
file(GLOB_RECURSE files RELATIVE "${RESOURCES}" LIST_DIRECTORIES false "${RESOURCES}/*")
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(FILTER files EXCLUDE REGEX "^velmira-assets\\.txt$")
list(SORT files)
set(hashes "")
foreach(f IN LISTS files)
  file(SHA256 "${RESOURCES}/${f}" h)
  string(APPEND hashes "${h} ${f}\n")
endforeach()
string(SHA256 stamp "${hashes}")
list(JOIN files "\n" body)
file(WRITE "${OUT}" "${stamp}\n${body}\n")
