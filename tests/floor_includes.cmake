# Compiles a one-line file for each floor with that floor's include directories, as its own
# sources are compiled: an include of its own floor or one below builds, one of a floor above
# does not; the same for each floor's tests, with the fixtures of the floors. CXX is the
# compiler; MACHINE, PROGRAM and HOST are each floor's include directories (HOST_RUN,
# HOST_OUTPUTS, HOST_SHOW and HOST_SCREENS those of host's inner floors), MACHINE_TESTS,
# PROGRAM_TESTS and HOST_TESTS those of its tests, "|" between them; WORK is a folder of the
# test's own.
foreach(floor IN ITEMS machine program host_run host_outputs host_show host_screens host machine_tests program_tests host_tests)
  string(TOUPPER ${floor} variable)
  string(REPLACE "|" ";" ${floor}_dirs "${${variable}}")
endforeach()

# floor, header included, whether it must build
set(cases
  "machine|machine/clock.h|yes"
  "machine|program/record.h|no"
  "machine|host/options.h|no"
  "machine|host/run/moment.h|no"
  "program|machine/machine.h|yes"
  "program|program/work_area.h|yes"
  "program|host/outputs/output_file.h|no"
  "program|host/run/problem.h|no"
  "host_run|program/catalogue.h|yes"
  "host_run|host/run/program_run.h|yes"
  "host_run|host/outputs/output_file.h|no"
  "host_run|host/show/show.h|no"
  "host_run|host/screens/screens.h|no"
  "host_run|host/options.h|no"
  "host_outputs|host/run/sound.h|yes"
  "host_outputs|host/outputs/video_recorder.h|yes"
  "host_outputs|host/show/view.h|no"
  "host_outputs|host/screens/window.h|no"
  "host_outputs|host/session.h|no"
  "host_show|host/run/seeker.h|yes"
  "host_show|host/show/race_watch.h|yes"
  "host_show|host/outputs/png.h|no"
  "host_show|host/screens/pacing.h|no"
  "host_show|host/options.h|no"
  "host_screens|host/run/headless.h|yes"
  "host_screens|host/outputs/output_file.h|yes"
  "host_screens|host/show/show.h|yes"
  "host_screens|host/screens/screens.h|yes"
  "host_screens|host/options.h|no"
  "host_screens|host/race_session.h|no"
  "host|program/catalogue.h|yes"
  "host|host/run/history.h|yes"
  "host|host/screens/window.h|yes"
  "host|host/session.h|yes"
  "machine_tests|support/machine/fixtures.h|yes"
  "machine_tests|program/record.h|no"
  "machine_tests|support/program/fixtures.h|no"
  "program_tests|support/program/fixtures.h|yes"
  "program_tests|host/options.h|no"
  "program_tests|support/host/fixtures.h|no"
  "host_tests|support/host/fixtures.h|yes"
  "host_tests|comparison.h|no"
)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 floor)
  list(GET fields 1 header)
  list(GET fields 2 must_build)
  set(flags "")
  foreach(dir IN LISTS ${floor}_dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  file(WRITE ${WORK}/probe.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${WORK}/probe.cpp
                  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(must_build AND NOT status EQUAL 0)
    string(APPEND failures "${floor} cannot include ${header}:\n${errors}\n")
  elseif(NOT must_build)
    if(status EQUAL 0)
      string(APPEND failures "${floor} includes ${header}, a floor above it\n")
    elseif(NOT errors MATCHES "${header}")
      string(APPEND failures "${floor} including ${header} failed for another reason:\n${errors}\n")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
