# Precompiled headers: the Qt, coroutine and JSON headers nearly every file
# includes are compiled once per kind of target and reused by every module
# (REUSE_FROM), instead of once per file. Three kinds: the widget-free core,
# the modules with screens, and the tests (whose text rules are looser).
#
# On for a Check build made without a compiler cache (CCACHE_DISABLE set, or
# no ccache): the build CI makes once from a fresh clone. Its modules compile
# at -Og without debug information, where parsing is half a module batch's
# time: a screens' module batch takes 3.9 s of CPU against the header instead
# of 8.3 s, and the two headers cost 36 s once. Every target that reuses a
# header compiles at the flags it was made with: GCC 12 does not always set
# aside a header made at other optimisation flags, and crashed (an internal
# compiler error in an IPA pass) compiling an -O2 module against the -Og
# header; so the media module, which keeps -O2, reads its headers as text.
# Off where ccache serves the build: an object compiled against a header is
# cached only for the build folder that made the header, so a new worktree
# would compile everything again instead of taking it from the cache. Off for
# the other build types: with GCC 12 at -O2 -g the headers come to 200-300 MB
# each, and a file compiled against them took as much CPU time as without.
if(CMAKE_BUILD_TYPE STREQUAL "Check" AND NOT QUILLON_SANITIZE AND NOT QUILLON_FUZZ
   AND (NOT CCACHE_PROGRAM OR DEFINED ENV{CCACHE_DISABLE}))
  set(quillon_pch_default ON)
else()
  set(quillon_pch_default OFF)
endif()
option(QUILLON_PCH "Precompile the common Qt and JSON headers once and reuse them" ${quillon_pch_default})

# A target that only builds the precompiled header HEADER with the usage
# requirements of the libraries after it.
function(quillon_add_pch name header)
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pch_unit.cpp)
  target_link_libraries(${name} PRIVATE quillon_flags ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(${name} PRIVATE ${header})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  # At the flags of the modules that reuse it: GCC sets aside a header made
  # at other optimisation flags and reads the text instead.
  if(CMAKE_BUILD_TYPE STREQUAL "Check")
    target_compile_options(${name} PRIVATE -Og)
  endif()
  # What a reusing target needs to read the header should the compiler ever
  # set the precompiled form aside: include folders only, no link.
  set(dirs "")
  foreach(lib ${ARGN})
    list(APPEND dirs $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  set_target_properties(${name} PROPERTIES QUILLON_PCH_INCLUDES "${dirs}")
endfunction()

# Compiles TARGET's file of moc output without its precompiled header. Most
# of those files are nearly empty and compile in a fraction of a second; read
# against a header they take two seconds more, most of it loading the header.
function(quillon_moc_file_without_pch target)
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp DIRECTORY ${source_dir}
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Makes TARGET reuse the precompiled header of PCH.
function(quillon_use_pch target pch)
  if(QUILLON_PCH AND TARGET ${pch})
    target_precompile_headers(${target} REUSE_FROM ${pch})
    get_target_property(dirs ${pch} QUILLON_PCH_INCLUDES)
    target_include_directories(${target} SYSTEM PRIVATE ${dirs})
    quillon_moc_file_without_pch(${target})
  endif()
endfunction()

if(QUILLON_PCH)
  quillon_add_pch(quillon_pch_core ${PROJECT_SOURCE_DIR}/cmake/pch/core_headers.h
    Qt6::Core QCoro::Core nlohmann_json::nlohmann_json)
  quillon_add_pch(quillon_pch_widgets ${PROJECT_SOURCE_DIR}/cmake/pch/widget_headers.h
    Qt6::Core Qt6::Gui Qt6::Widgets QCoro::Core nlohmann_json::nlohmann_json)
endif()
