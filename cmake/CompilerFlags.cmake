# Warnings on for every target of the project, and arithmetic that stays bit
# exact: the key texts and keystreams depend on one rounding per operation.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "i[3-6]86")
  # x87 keeps wider intermediates; SSE2 rounds every operation to double.
  add_compile_options(-msse2 -mfpmath=sse)
endif()

if(ZELTRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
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
