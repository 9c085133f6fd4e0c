# Run by CPack once the .deb is made (CPACK_POST_BUILD_SCRIPTS).
#
# CPack counts a symbolic link at the size of the file it leads to, so the
# recordings shared through links would be counted once per name in the
# package's Installed-Size, which apt shows as the disk space the package takes.
# This sets the field to what the files take, counted as dpkg-gencontrol does:
# each file's size in KiB rounded up, and one for each link and folder.

foreach(deb ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot list ${deb}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(kib 0)
  foreach(line ${lines})
    if(line MATCHES "^-[^ ]* +[^ ]+ +([0-9]+) ")
      math(EXPR kib "${kib} + (${CMAKE_MATCH_1} + 1023) / 1024")
    elseif(line MATCHES "^[dl]")
      math(EXPR kib "${kib} + 1")
    endif()
  endforeach()

  set(work "${deb}.control")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/files")
  execute_process(COMMAND ar x "${deb}" control.tar.gz WORKING_DIRECTORY "${work}" RESULT_VARIABLE s1)
  execute_process(COMMAND tar xzf ../control.tar.gz WORKING_DIRECTORY "${work}/files" RESULT_VARIABLE s2)
  file(READ "${work}/files/control" control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE "${work}/files/control" "${control}")
  file(GLOB members RELATIVE "${work}/files" "${work}/files/*")
  list(TRANSFORM members PREPEND "./")
  execute_process(COMMAND tar czf ../control.tar.gz --owner=0 --group=0 --numeric-owner ${members}
                  WORKING_DIRECTORY "${work}/files" RESULT_VARIABLE s3)
  # Replaced where it stands: dpkg wants the members in their order.
  execute_process(COMMAND ar rD "${deb}" control.tar.gz WORKING_DIRECTORY "${work}" RESULT_VARIABLE s4)
  file(REMOVE_RECURSE "${work}")
  if(NOT (s1 EQUAL 0 AND s2 EQUAL 0 AND s3 EQUAL 0 AND s4 EQUAL 0))
    message(FATAL_ERROR "the Installed-Size of ${deb} could not be set")
  endif()
  message(STATUS "${deb}: Installed-Size ${kib} KiB")
endforeach()
