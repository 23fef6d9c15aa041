# One INTERFACE target carries the compiler settings of all our own targets.
add_library(quillon_flags INTERFACE)
target_compile_features(quillon_flags INTERFACE cxx_std_20)
target_compile_options(quillon_flags INTERFACE -Wall -Wextra)
if(QUILLON_SANITIZE)
  target_compile_options(quillon_flags INTERFACE -fsanitize=${QUILLON_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(quillon_flags INTERFACE -fsanitize=${QUILLON_SANITIZE})
endif()

# Folder-local helper: a static library of one subsystem, linked by the
# application library and by the tests, so that nothing compiles twice.
function(quillon_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_link_libraries(${name} PUBLIC quillon_flags ${M_DEPS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QUILLON_APP_MODULES ${name})
endfunction()

# Adds every module folder below DIR (any folder holding a CMakeLists.txt) in a
# stable order. A module folder holds no other module.
function(quillon_add_module_folders dir)
  file(GLOB_RECURSE lists RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(f ${lists})
    get_filename_component(sub ${f} DIRECTORY)
    add_subdirectory(${dir}/${sub} ${CMAKE_CURRENT_BINARY_DIR}/${sub})
  endforeach()
endfunction()
