# Installs the generated content pack (run by `cmake --install`, and so by CPack).
#
# In: LIRABEL_PACK, the folder the generator wrote (the build folder);
#     LIRABEL_GUIDE, the README and the teachers' guide to install beside the content;
#     LIRABEL_CONTENT_DEST, the content's folder under the install prefix.
#
# What is installed is what the generator says it made: every top-level entry
# (Data, Pictures, Sounds, and anything a later kind of unit adds) named by the
# outputs in its stamps, so that a new generated file needs no rule here. Also
# the generator's lists of what each sound says, as said/<unit>.txt.
#
# Many recordings have the same bytes; the pack hard-links them, but the package
# archive would store each link as a copy. So a file whose bytes were installed
# already becomes a relative symbolic link to that first copy.

set(dest "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LIRABEL_CONTENT_DEST}")
set(hidden "${LIRABEL_PACK}/.lirabel-content")

file(GLOB stamps "${hidden}/stamps/*.stamp")
if(NOT stamps)
  message(WARNING "No generated content in ${LIRABEL_PACK}: the program is installed without its content")
  return()
endif()

# The teachers' vocabulary sheet is made on every run, without a stamp.
set(tops Data Pictures Sounds vocabulary.html)
foreach(stamp ${stamps})
  file(STRINGS "${stamp}" outputs)
  list(POP_FRONT outputs) # the stamp's hash
  foreach(output ${outputs})
    string(REGEX REPLACE "/.*" "" top "${output}")
    list(APPEND tops "${top}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES tops)

set(files)
foreach(top ${tops})
  if(IS_DIRECTORY "${LIRABEL_PACK}/${top}")
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${LIRABEL_PACK}" "${LIRABEL_PACK}/${top}/*")
    list(APPEND files ${found})
  elseif(EXISTS "${LIRABEL_PACK}/${top}")
    list(APPEND files "${top}")
  endif()
endforeach()
list(SORT files)

set(copied 0)
set(linked 0)
foreach(file ${files})
  file(SHA256 "${LIRABEL_PACK}/${file}" hash)
  get_filename_component(dir "${file}" DIRECTORY)
  if(DEFINED first_${hash})
    file(RELATIVE_PATH target "${dest}/${dir}" "${dest}/${first_${hash}}")
    file(REMOVE "${dest}/${file}")
    file(CREATE_LINK "${target}" "${dest}/${file}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${dest}/${file}")
    math(EXPR linked "${linked} + 1")
  else()
    set(first_${hash} "${file}")
    file(INSTALL "${LIRABEL_PACK}/${file}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${LIRABEL_CONTENT_DEST}/${dir}"
         MESSAGE_NEVER)
    math(EXPR copied "${copied} + 1")
  endif()
endforeach()

file(GLOB said "${LIRABEL_PACK}/said/*.txt")
file(INSTALL ${said} DESTINATION "${CMAKE_INSTALL_PREFIX}/${LIRABEL_CONTENT_DEST}/said" MESSAGE_NEVER)
file(INSTALL ${LIRABEL_GUIDE} DESTINATION "${CMAKE_INSTALL_PREFIX}/${LIRABEL_CONTENT_DEST}" MESSAGE_NEVER)

list(JOIN tops ", " top_list)
message(STATUS "Installed the content (${top_list}) in ${dest}: ${copied} files, and ${linked} links to files "
               "with the same bytes")
