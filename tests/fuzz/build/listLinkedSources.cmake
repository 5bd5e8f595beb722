# Reads the link maps of the fuzz targets' probe links and writes the core
# sources whose objects they pulled in, one path a line, sorted. The file is
# rewritten only when the list changes, so the fuzz build reconfigures only then.
# A member that is a unity unit stands for the sources it includes; a generated
# table is taken from the outer build's folder of generated sources.
#   cmake -DMAPS=a.map;b.map -DCORE_DIR=src/core -DCORE_BUILD_DIR=build/src/core
#         -DGENERATED_DIR=build/generated -DOUT=list.txt -P listLinkedSources.cmake
set(found "")
foreach(map IN LISTS MAPS)
  file(STRINGS "${map}" lines REGEX "libtevro_[a-z]+\\.a\\([^)]+\\.(cpp|cxx)\\.o\\)")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "libtevro_[a-z]+\\.a\\([^)]+\\.(cpp|cxx)\\.o\\)" members "${line}")
    list(APPEND found ${members})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES found)

set(sources "")
foreach(member IN LISTS found)
  string(REGEX REPLACE "^libtevro_([a-z]+)\\.a\\(([^)]+)\\.o\\)$" "\\1;\\2" parts "${member}")
  list(GET parts 0 layer)
  list(GET parts 1 name)
  if(name MATCHES "\\.cxx$")
    file(STRINGS "${CORE_BUILD_DIR}/CMakeFiles/tevro_${layer}.dir/Unity/${name}" included
         REGEX "^#include \"")
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" included "${included}")
    list(APPEND sources ${included})
    continue()
  endif()
  file(GLOB_RECURSE matches "${CORE_DIR}/${layer}/${name}")
  if(NOT matches AND GENERATED_DIR AND EXISTS "${GENERATED_DIR}/${name}")
    set(matches "${GENERATED_DIR}/${name}")
  endif()
  list(LENGTH matches count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "fuzz build: ${member} matches ${count} sources under ${CORE_DIR}/${layer}")
  endif()
  list(APPEND sources ${matches})
endforeach()
list(SORT sources)
list(JOIN sources "\n" text)

set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL "${text}\n")
  file(WRITE "${OUT}" "${text}\n")
endif()
