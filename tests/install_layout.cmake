# Installs the build into PREFIX and checks what a user finds there: every program, sorttest and
# sortcompare, a manual page under each name that man opens, the bash completion under each
# name, the desktop entry, the copyright file and the changelog, the window's module, and
# sorttest listing the ten programs and the completion completing from the installed copy.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(commands ${PROGRAMS} sorttest sortcompare)
foreach(command IN LISTS commands)
  foreach(file ${BINDIR}/${command} ${MANDIR}/man1/${command}.1.gz ${DATADIR}/bash-completion/completions/${command})
    if(NOT EXISTS ${PREFIX}/${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  # man follows a page's link to sorttest(1).
  execute_process(COMMAND man -M ${PREFIX}/${MANDIR} ${command} OUTPUT_VARIABLE page RESULT_VARIABLE failed
                  ERROR_VARIABLE problem)
  if(failed OR NOT page MATCHES "SORTTEST\\(1\\)")
    message(FATAL_ERROR "man ${command}: ${problem}")
  endif()
endforeach()
foreach(file ${DATADIR}/applications/sorttest.desktop ${DOCDIR}/copyright ${DOCDIR}/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/${DATADIR}/applications/sorttest.desktop RESULT_VARIABLE failed
                  OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(failed)
    message(FATAL_ERROR "sorttest.desktop: ${said}")
  endif()
endif()

execute_process(COMMAND ${PREFIX}/${BINDIR}/sorttest list OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
foreach(program IN LISTS PROGRAMS)
  if(failed OR NOT listed MATCHES "\n${program} ")
    message(FATAL_ERROR "the installed sorttest list does not show ${program}:\n${listed}")
  endif()
endforeach()
# The installed completion completes in a non-interactive bash with nothing on the PATH.
execute_process(COMMAND bash -c "PATH=; source ${PREFIX}/${DATADIR}/bash-completion/completions/sorttest
                                 complete -p sorttest >/dev/null && COMP_LINE='sorttest run q' && COMP_POINT=14 && _sorttest
                                 echo \"\${COMPREPLY[*]}\""
                OUTPUT_VARIABLE offered OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT offered STREQUAL "quiksort")
  message(FATAL_ERROR "the installed completion offers '${offered}' for 'sorttest run q'")
endif()
# The window's module, when it is built, is installed where the installed programs find it: with
# no display to open a window on, a program that finds it says so, one that does not says the
# window is not built in.
if(WINDOW_MODULE)
  if(NOT EXISTS ${PREFIX}/${WINDOW_MODULE})
    message(FATAL_ERROR "not installed: ${WINDOW_MODULE}")
  endif()
  foreach(command "selsort" "sorttest;run;selsort")
    list(TRANSFORM command PREPEND ${PREFIX}/${BINDIR}/ AT 0)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DISPLAY= WAYLAND_DISPLAY= ${command} --display=window
                    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE said)
    if(NOT said MATCHES "neither DISPLAY nor WAYLAND_DISPLAY is set")
      message(FATAL_ERROR "the installed ${command} does not find its window: ${said}")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE ${PREFIX})
