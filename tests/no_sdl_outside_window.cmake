# The window's module is the only file that maps SDL2: ldd of every program and of the tool
# shows none of it, and a program copied away from its module says the window is not there.
# BUILD_DIR is the build tree, PROGRAMS the programs' names, WORK a folder of the test's own.
set(failures "")
foreach(binary IN LISTS PROGRAMS ITEMS ../tools/sortcompare)
  execute_process(COMMAND ldd ${BUILD_DIR}/programs/${binary} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND failures "ldd ${binary} failed\n")
  elseif(libraries MATCHES "[Ss][Dd][Ll]")
    string(APPEND failures "${binary} links SDL:\n${libraries}\n")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(COPY ${BUILD_DIR}/programs/selsort DESTINATION ${WORK}/bin)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:0 ${WORK}/bin/selsort --display=window
                INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL "selsort: --display: window is not built into this program\n")
  string(APPEND failures "without its module: exit ${status}, output '${out}', errors '${err}'\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
