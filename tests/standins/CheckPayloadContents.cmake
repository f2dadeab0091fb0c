# Unpacks the installer's payload resource file (first two bytes exchanged) and checks
# that it carries the built stand-in programs unchanged and the files of payload/files.
# -DARCHIVE=<app.7z.swapped> -DPROGRAMS=<dir of the built programs> -DSTATIC=<payload/files>
# -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out)
execute_process(COMMAND python3 -c
  "import sys; d=bytearray(open(sys.argv[1],'rb').read()); d[0],d[1]=d[1],d[0]; open(sys.argv[2],'wb').write(d)"
  ${ARCHIVE} ${WORK}/payload.7z RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read ${ARCHIVE}")
endif()
execute_process(COMMAND 7zz x -y -bd -bso0 -bsp0 -o${WORK}/out ${WORK}/payload.7z RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the payload does not unpack")
endif()
foreach(name RODOzizoreDezi.exe kqstat.dll funchelp.dll cleanhost.exe Uninstall.exe)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PROGRAMS}/${name} ${WORK}/out/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} missing from the payload or not the built one")
  endif()
endforeach()
file(GLOB_RECURSE static_files RELATIVE ${STATIC} ${STATIC}/*)
foreach(name ${static_files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${STATIC}/${name} ${WORK}/out/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} of payload/files missing from the payload")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
message(STATUS "payload carries the five programs and ${static_files}")
