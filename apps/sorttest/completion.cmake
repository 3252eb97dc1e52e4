# Writes the bash completion of the built commands, run by the build: the options of each
# command (the ten programs, sorttest and each of its commands, sortcompare) read once from
# its --help, which the command makes from its option table, into a static script that needs
# none of them on the PATH.
# Usage: cmake -DTEMPLATE=completion.bash.in -DOUTPUT=FILE -DPROGRAM_DIR=DIR -DPROGRAMS=a;b
#              -DSORTCOMPARE=FILE -P completion.cmake
cmake_minimum_required(VERSION 3.25)

# The help of a command line, or the build stops with what it said.
function(help_of variable)
  execute_process(COMMAND ${ARGN} --help OUTPUT_VARIABLE help ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "'${ARGN} --help' failed: ${said}")
  endif()
  set(${variable} "\n${help}" PARENT_SCOPE)
endfunction()

# One line per option the help lists, "--name VALUE-NAME REQUIRED": the value name "-" for
# none, REQUIRED 1 when the value may also be the next word (--name=VALUE), 0 when it goes only
# after "=" (--name[=VALUE]) or there is none.
function(options_of variable help)
  string(REGEX MATCHALL "\n  (-[A-Za-z], )?--[a-z][-a-z]*(\\[?=[^ \n]+)?" tags "${help}")
  set(lines "")
  foreach(tag IN LISTS tags)
    string(REGEX REPLACE "^\n  (-[A-Za-z], )?" "" tag "${tag}")
    if(tag MATCHES "^(--[-a-z]+)\\[=(.+)\\]$")
      string(APPEND lines "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} 0\n")
    elseif(tag MATCHES "^(--[-a-z]+)=(.+)$")
      string(APPEND lines "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} 1\n")
    else()
      string(APPEND lines "${tag} - 0\n")
    endif()
  endforeach()
  set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

# The commands by their tables: the commands with the same options share a table, as the ten
# programs do. A command is its name as typed, "sorttest race" for a command of sorttest.
set(tables "")
function(add_table command)
  help_of(help ${ARGN})
  options_of(options "${help}")
  string(REPLACE "'" "'\\''" options "${options}")
  string(MD5 key "${options}")
  if(NOT key IN_LIST tables)
    set(tables ${tables} ${key} PARENT_SCOPE)
    set(options_${key} "${options}" PARENT_SCOPE)
  endif()
  set(commands_${key} ${commands_${key}} "'${command}'" PARENT_SCOPE)
endfunction()

foreach(program IN LISTS PROGRAMS)
  add_table(${program} ${PROGRAM_DIR}/${program})
endforeach()
add_table(sortcompare ${SORTCOMPARE})
add_table(sorttest ${PROGRAM_DIR}/sorttest)
# sorttest's commands, as its help lists them; each but run (a program's own) and help has
# options of its own.
help_of(help ${PROGRAM_DIR}/sorttest)
string(REGEX MATCHALL "\n  sorttest [a-z]+" commands "${help}")
list(TRANSFORM commands REPLACE "^\n  sorttest " "")
list(REMOVE_DUPLICATES commands)
foreach(command IN LISTS commands)
  if(NOT command MATCHES "^(run|help)$")
    add_table("sorttest ${command}" ${PROGRAM_DIR}/sorttest ${command})
  endif()
endforeach()

set(SORTTEST_OPTION_TABLES "")
foreach(key IN LISTS tables)
  list(JOIN commands_${key} " | " names)
  string(STRIP "${options_${key}}" options)
  string(APPEND SORTTEST_OPTION_TABLES "    ${names})\n      echo '${options}'\n      ;;\n")
endforeach()
string(STRIP "${SORTTEST_OPTION_TABLES}" SORTTEST_OPTION_TABLES)
list(JOIN PROGRAMS " " SORTTEST_PROGRAM_NAMES)
list(JOIN commands " " SORTTEST_COMMANDS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
