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
