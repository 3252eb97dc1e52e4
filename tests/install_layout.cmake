# Installs the build into PREFIX and checks that every program, the manual page and the window's
# module are there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file IN LISTS PROGRAMS)
  if(NOT EXISTS ${PREFIX}/${BINDIR}/${file})
    message(FATAL_ERROR "not installed: ${BINDIR}/${file}")
  endif()
endforeach()
if(NOT EXISTS ${PREFIX}/${MANDIR}/man1/sorttest.1)
  message(FATAL_ERROR "not installed: ${MANDIR}/man1/sorttest.1")
endif()
# The window's module, when it is built, is installed where the installed programs find it: with
# no display to open a window on, a program that finds it says so, one that does not says the
# window is not built in.
if(WINDOW_MODULE)
  if(NOT EXISTS ${PREFIX}/${WINDOW_MODULE})
    message(FATAL_ERROR "not installed: ${WINDOW_MODULE}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY= WAYLAND_DISPLAY= ${PREFIX}/${BINDIR}/selsort --display=window
                  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE said)
  if(NOT said MATCHES "neither DISPLAY nor WAYLAND_DISPLAY is set")
    message(FATAL_ERROR "the installed selsort does not find its window: ${said}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
