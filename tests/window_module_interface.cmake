# The window's module shows the programs only its C interface: nm -D lists one defined symbol,
# the table's getter, and what it links by name is SDL2, Xlib and the C and C++ runtimes. The
# module may load the shared C++ runtime while the programs carry theirs inside them, since no
# C++ type and no exception crosses the interface. MODULE is the module's path; SANITIZED says
# it is built with the sanitizers, whose runtimes it then links too.
cmake_minimum_required(VERSION 3.25)
set(failures "")
execute_process(COMMAND nm -D --defined-only ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
string(REGEX REPLACE "[0-9a-f]+ [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
if(NOT status EQUAL 0 OR NOT names STREQUAL "sorttest_window_table")
  string(APPEND failures "nm -D --defined-only shows more than the table's getter:\n${symbols}\n")
endif()

execute_process(COMMAND readelf -d ${MODULE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
set(expected libSDL2-2.0.so.0 libX11.so.6 libstdc++.so.6 libgcc_s.so.1 libm.so.6 libc.so.6)
if(SANITIZED)
  list(APPEND expected libasan.so.8 libubsan.so.1)
endif()
foreach(entry IN LISTS needed)
  string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" library "${entry}")
  if(NOT library IN_LIST expected)
    string(APPEND failures "the module links ${library}, which it should not need\n")
  endif()
endforeach()
if(NOT status EQUAL 0 OR NOT needed)
  string(APPEND failures "readelf -d ${MODULE} failed:\n${dynamic}\n")
endif()

execute_process(COMMAND ldd ${MODULE} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR libraries MATCHES "not found")
  string(APPEND failures "ldd ${MODULE}:\n${libraries}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
