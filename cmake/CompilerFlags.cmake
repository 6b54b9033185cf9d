# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler settings, as targets that every target of the project links:
#
#   zeltra_exact_math  arithmetic that stays bit exact: the key texts and
#                      keystreams depend on one rounding per operation.
#   zeltra_warnings    -Wall -Wextra -Wpedantic, errors with ZELTRA_WERROR.
#
# A target of the project links both, e.g.
#   target_link_libraries(NAME PRIVATE zeltra_warnings zeltra_exact_math)
# The configuration fails where one is left out (zeltra_check_targets).
#
# The sanitizers and Debian's hardening flags stay global: they change how
# every object file and the link are made, so they must reach all of them.
#
# tests/fuzz includes this file too, for its own build of the core.

option(ZELTRA_WERROR "Treat compiler warnings as errors (the test command's builds)" OFF)

add_library(zeltra_exact_math INTERFACE)
target_compile_options(zeltra_exact_math INTERFACE -ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i[3-6]86")
  # x87 keeps wider intermediates; SSE2 rounds every operation to double.
  target_compile_options(zeltra_exact_math INTERFACE -msse2 -mfpmath=sse)
endif()

add_library(zeltra_warnings INTERFACE)
target_compile_options(zeltra_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(ZELTRA_WERROR)
  target_compile_options(zeltra_warnings INTERFACE -Werror)
endif()

# Fails the configuration when a target of the project, in DIRECTORY or
# below, does not link zeltra_warnings and zeltra_exact_math.
function(zeltra_check_targets directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(required zeltra_warnings zeltra_exact_math)
      if(NOT required IN_LIST links)
        message(FATAL_ERROR "${target} (${directory}) does not link ${required}: "
          "target_link_libraries(${target} PRIVATE ${required})")
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zeltra_check_targets(${subdirectory})
  endforeach()
endfunction()

if(ZELTRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer, for the tests of the code that runs on two threads (the
# chunk writer, the chunk turns and the transforms that use them): with it,
# tests/CMakeLists.txt registers only those, repeated (target
# threading_tests). It cannot share a build with AddressSanitizer.
option(ZELTRA_TSAN "Build the threading tests under ThreadSanitizer" OFF)
if(ZELTRA_TSAN)
  if(ZELTRA_SANITIZE)
    message(FATAL_ERROR "ZELTRA_TSAN and ZELTRA_SANITIZE exclude each other: "
      "ThreadSanitizer and AddressSanitizer cannot share a process.")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Debian's hardening flags, as its packages get them: stack protector,
# _FORTIFY_SOURCE, format checks, RELRO with immediate binding; PIE is the
# compiler's default. The package build gets them from debhelper; this option
# gives a build outside the package (./run.sh) the same ones. Optimisation and
# debug information stay with CMAKE_BUILD_TYPE, and _FORTIFY_SOURCE needs an
# optimised build type.
option(ZELTRA_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" OFF)
if(ZELTRA_HARDENING)
  if(ZELTRA_SANITIZE)
    message(FATAL_ERROR "ZELTRA_HARDENING and ZELTRA_SANITIZE exclude each other: "
      "_FORTIFY_SOURCE and AddressSanitizer both replace the C library's checks.")
  endif()
  find_program(ZELTRA_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  function(zeltra_dpkg_buildflags variable result)
    # The same selection as debian/rules makes.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${ZELTRA_DPKG_BUILDFLAGS} --get ${variable}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
    set(${result} ${flags} PARENT_SCOPE)
  endfunction()
  zeltra_dpkg_buildflags(CPPFLAGS hardening_cppflags)
  zeltra_dpkg_buildflags(CXXFLAGS hardening_cxxflags)
  zeltra_dpkg_buildflags(LDFLAGS hardening_ldflags)
  add_compile_options(${hardening_cppflags} ${hardening_cxxflags})
  add_link_options(${hardening_ldflags})
endif()
