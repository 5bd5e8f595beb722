# Warnings are errors for our own code; third-party headers come in as system headers.
function(tevro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  # GCC 12 loses the system-header mark of precompiled headers, and then reports
  # its known false positives inside libstdc++'s string code (GCC bug 105651
  # and its kin); the fuzz targets' sanitizers check bounds at run time instead.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE
      -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow -Wno-restrict)
  endif()
endfunction()
