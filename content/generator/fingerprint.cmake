# Writes OUT: a header naming a hash of the generator's own sources (and EXTRA). Every stamp
# of the pack includes it, so that a change to the generator remakes the pack
# without anyone having to remember to say so.
file(GLOB sources ${DIR}/*.cpp ${DIR}/*.h ${DIR}/*.cmake)
# The checker (checker.*, checking.h, checkpictures.cpp, checksounds.cpp) only
# judges folders and never shapes the pack: a change to it remakes nothing.
list(FILTER sources EXCLUDE REGEX "/check[a-z]*\\.(cpp|h)$")
list(SORT sources)
# Files from elsewhere that the generator compiles in and that shape its output.
if(EXTRA)
  list(APPEND sources ${EXTRA})
endif()
set(all "")
foreach(f ${sources})
  file(SHA256 ${f} h)
  string(APPEND all "${h}")
endforeach()
string(SHA256 fingerprint "${all}")
set(text "#pragma once\n#define LIRABEL_CONTENT_FINGERPRINT \"${fingerprint}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
