# velmira_library(NAME LIBS...): the target velmira::NAME, which links LIBS. Modules link these
# names only, whichever build found the libraries behind them.
function(velmira_library name)
  add_library(velmira::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(velmira::${name} INTERFACE ${ARGN})
endfunction()
