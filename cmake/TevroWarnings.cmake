# Warnings are errors for our own code; third-party headers come in as system headers.
function(tevro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
