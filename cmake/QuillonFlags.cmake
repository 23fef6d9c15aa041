# One INTERFACE target carries the compiler settings of all our own targets.
add_library(quillon_flags INTERFACE)
target_compile_features(quillon_flags INTERFACE cxx_std_20)
target_compile_options(quillon_flags INTERFACE -Wall -Wextra $<$<BOOL:${QUILLON_WERROR}>:-Werror>)
if(QUILLON_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every file but the first counts as a header to GCC, which then
  # warns that a coroutine's frame holds a type of its file's own anonymous
  # namespace; in a file of its own that is no warning.
  target_compile_options(quillon_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
# Text is QString throughout: a plain char literal never turns into one unseen.
# Test code (QUILLON_LOOSE_TEXT on its targets) may keep writing fixtures as plain literals.
target_compile_definitions(quillon_flags INTERFACE
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:QUILLON_LOOSE_TEXT>>>:QT_NO_CAST_FROM_ASCII>)
if(QUILLON_FUZZ)
  # Coverage for libFuzzer in every library a fuzz target links.
  target_compile_options(quillon_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(QUILLON_SANITIZE)
  target_compile_options(quillon_flags INTERFACE -fsanitize=${QUILLON_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(quillon_flags INTERFACE -fsanitize=${QUILLON_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND QUILLON_SANITIZE MATCHES "undefined")
    # Clang 14 cannot place the function-type check's prologue data in a
    # coroutine ("Cannot represent a difference across sections").
    target_compile_options(quillon_flags INTERFACE -fno-sanitize=function)
  endif()
endif()

# Most test programs and a third of the modules declare no Qt object of their
# own: those skip the moc step (about a second of a clean build each). A
# target keeps it when one of its sources, or a header beside them, declares
# one.
function(quillon_moc_only_where_needed target)
  set(files "")
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(folder ${path} DIRECTORY)
    file(GLOB headers ${folder}/*.h)
    list(APPEND files ${path} ${headers})
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(f ${files})
    file(STRINGS ${f} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(declares)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# Folder-local helper: a static library of one subsystem, linked by the
# application library and by the tests, so that nothing compiles twice.
# CORE marks a module of the widget-free core (rules, formats, services);
# every module below app/backend is one. quillon_check_layers() fails the
# configuration when a core module links Qt Widgets, or a backend module Qt Gui.
function(quillon_add_module name)
  cmake_parse_arguments(M "CORE" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  # Every module may read JSON from outside, so each gets the nesting cap.
  target_link_libraries(${name} PUBLIC quillon_flags quillon_json_nesting ${M_DEPS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QUILLON_APP_MODULES ${name})
  # CI's Check build compiles the modules at -Og: a third less compile time
  # than -O2 a batch, and the build is compiled once and run once (the
  # screens' time goes into Qt's painting, not our code). The developers'
  # build, the sanitizer's and the benchmarks' figures keep -O2.
  if(CMAKE_BUILD_TYPE STREQUAL "Check")
    target_compile_options(${name} PRIVATE -Og)
  endif()
  quillon_moc_only_where_needed(${name} ${M_SOURCES})
  file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(where MATCHES "^app/backend(/|$)")
    set_target_properties(${name} PROPERTIES QUILLON_LAYER backend)
    quillon_use_pch(${name} quillon_pch_core)
  elseif(M_CORE)
    set_target_properties(${name} PROPERTIES QUILLON_LAYER core)
    quillon_use_pch(${name} quillon_pch_core)
  else()
    quillon_use_pch(${name} quillon_pch_widgets)
  endif()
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

# Calls FUNCTION with every target defined in DIR and below, and its type.
function(quillon_each_target dir function)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    cmake_language(CALL ${function} ${t} ${type})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    quillon_each_target(${d} ${function})
  endforeach()
endfunction()

# Compiles the benchmark programs in DIR and below at -Og (the start-up floor
# and its benchmark as they are). Where the modules compile against their
# precompiled headers (a build without a compiler cache), the benchmarks
# compile with what all test code compiles with and against the tests' header:
# a benchmark batch parses the same Qt headers as a test batch.
function(quillon_compile_quickly_one t type)
  if((type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY") AND NOT t MATCHES "^startup_")
    target_compile_options(${t} PRIVATE -Og -Wno-maybe-uninitialized)
    # Most benchmarks declare no Qt object: those skip the moc step too.
    get_target_property(sources ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    set(paths "")
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        set(paths "")
        break()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      list(APPEND paths ${path})
    endforeach()
    if(paths)
      quillon_moc_only_where_needed(${t} ${paths})
    endif()
    if(QUILLON_PCH AND TARGET quillon_pch_tests AND COMMAND quillon_use_test_pch)
      target_link_libraries(${t} PRIVATE quillon_test_code)
      quillon_use_test_pch(${t})
      quillon_moc_file_without_pch(${t})
    endif()
  endif()
endfunction()
function(quillon_compile_quickly dir)
  quillon_each_target(${dir} quillon_compile_quickly_one)
endfunction()

# Marks every target defined in DIR and below as test code (QUILLON_LOOSE_TEXT).
function(quillon_mark_loose_text_one t type)
  if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
    set_target_properties(${t} PROPERTIES QUILLON_LOOSE_TEXT ON)
  endif()
endfunction()
function(quillon_mark_loose_text dir)
  quillon_each_target(${dir} quillon_mark_loose_text_one)
endfunction()
