# Packs PAYLOAD_DIR into a solid 7z archive and stores it with its first two bytes
# exchanged, as the installer's payload resource expects.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(REMOVE ${OUT}.7z)
execute_process(COMMAND 7zz a -t7z -mx=7 -ms=on -bd -bso0 -bsp0 ${OUT}.7z .
                WORKING_DIRECTORY ${PAYLOAD_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "7zz failed packing ${PAYLOAD_DIR}")
endif()
execute_process(COMMAND python3 -c
  "import sys; d=bytearray(open(sys.argv[1],'rb').read()); d[0],d[1]=d[1],d[0]; open(sys.argv[2],'wb').write(d)"
  ${OUT}.7z ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${OUT}")
endif()
file(REMOVE ${OUT}.7z)
