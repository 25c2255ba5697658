# Shared build settings for every Velora target.
function(velora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Collects the sources of one layer directory (recursively) so new files join the build without edits here.
# EXCLUDE names subdirectories (relative to dir) that are layers of their own, and single files that are
# compiled elsewhere.
function(velora_layer_sources out dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(sub ${arg_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}(/|$)")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# One static library per application layer, linked PUBLIC to the layer right below it, so each layer reaches
# every layer under it and none above (tests/layers checks the includes against the same order).
function(velora_layer_library target below)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  velora_layer_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR} EXCLUDE ${arg_EXCLUDE})
  add_library(${target} STATIC ${srcs})
  target_link_libraries(${target} PUBLIC ${below})
  velora_warnings(${target})
endfunction()
