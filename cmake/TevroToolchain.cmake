# Compiler launcher and linker settings shared by the main build and the fuzz
# build (tests/fuzz/build), which is configured on its own.

# ccache serves sources built with a precompiled header only when told that the
# header's macros and time stamps may be taken as they are.
foreach(lang C CXX)
  if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_${lang}_COMPILER_LAUNCHER})
  endif()
endforeach()

# lld links the test programs in a fraction of the time the default linker takes.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TEVRO_HAS_LLD)
if(TEVRO_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
