# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one benchmark once, with the fewest repetitions, for ctest (label
# "bench"): it fails when the benchmark fails or reports a zero or missing
# figure, so that a benchmark whose target was renamed or whose counting
# found nothing is noticed. The figures themselves are not judged: the
# machine running the tests is shared and slow.
#
#   cmake -DMODE=gbench -P run_once.cmake -- PROGRAM
#     a Google Benchmark program: every benchmark it lists must report a
#     positive time and iteration count and no error;
#   cmake -DMODE=output [-DZERO_LINES=REGEX] -P run_once.cmake -- COMMAND...
#     a script or program that prints a table: it must end with status 0
#     and print at least one number, none of them zero, "nan" or "inf"
#     (except on lines that match ZERO_LINES, where a zero is by design).

set(command)
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "run_once.cmake: no command after --")
endif()
list(JOIN command " " shown)

if(MODE STREQUAL "gbench")
  list(GET command 0 program)
  execute_process(COMMAND ${program} --benchmark_list_tests=true
                  OUTPUT_VARIABLE listed RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} --benchmark_list_tests: status ${status}")
  endif()
  string(STRIP "${listed}" listed)
  string(REPLACE "\n" ";" listed "${listed}")
  list(LENGTH listed expected)
  # A minimum time of zero stops each benchmark after its first batch of
  # one iteration.
  get_filename_component(stem ${program} NAME)
  set(json "$ENV{TMPDIR}")
  if(NOT json)
    set(json /tmp)
  endif()
  string(RANDOM LENGTH 8 salt)
  set(json "${json}/vimra-${stem}-${salt}.json")
  execute_process(COMMAND ${program} --benchmark_min_time=0 --benchmark_repetitions=1
                          --benchmark_out=${json} --benchmark_out_format=json
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${json})
    message(FATAL_ERROR "${program}: status ${status}")
  endif()
  file(READ ${json} report)
  file(REMOVE ${json})
  string(JSON count LENGTH "${report}" benchmarks)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "${program}: ${count} benchmarks reported, ${expected} listed")
  endif()
  math(EXPR last "${count} - 1")
  set(faults)
  foreach(i RANGE ${last})
    string(JSON name GET "${report}" benchmarks ${i} name)
    string(JSON error ERROR_VARIABLE no_error GET "${report}" benchmarks ${i} error_occurred)
    if(error STREQUAL "ON" OR error STREQUAL "true")
      string(JSON why ERROR_VARIABLE no_message GET "${report}" benchmarks ${i} error_message)
      list(APPEND faults "${name}: ${why}")
      continue()
    endif()
    foreach(figure iterations real_time cpu_time)
      string(JSON value ERROR_VARIABLE missing GET "${report}" benchmarks ${i} ${figure})
      if(missing OR NOT value GREATER 0)
        list(APPEND faults "${name}: ${figure} '${value}'")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " faults)
    message(FATAL_ERROR "${program}:\n  ${faults}")
  endif()
  message(STATUS "${program}: ${count} benchmarks, each with its figures")
elseif(MODE STREQUAL "output")
  execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  message("${output}")
  if(errors)
    message("${errors}")
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${shown}: status ${status}")
  endif()
  string(REPLACE ";" "," output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(numbers 0)
  set(faults)
  foreach(line IN LISTS lines)
    # Numbers standing alone, not digits inside a name such as Edit1.
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])([-+]?[0-9][0-9.,]*(e[-+]?[0-9]+)?|([Nn]a[Nn]|[Ii]nf)([^A-Za-z]|$))"
           figures "${line}")
    foreach(figure IN LISTS figures)
      string(REGEX REPLACE "^[^-+0-9NnIi]" "" figure "${figure}")
      math(EXPR numbers "${numbers} + 1")
      if(figure MATCHES "^[-+]?[0.,]+$|[Nn]a[Nn]|[Ii]nf")
        if(NOT (ZERO_LINES AND line MATCHES "${ZERO_LINES}"))
          list(APPEND faults "${line}")
          break()
        endif()
      endif()
    endforeach()
  endforeach()
  if(numbers EQUAL 0)
    message(FATAL_ERROR "${shown}: no figure printed")
  endif()
  if(faults)
    list(JOIN faults "\n  " faults)
    message(FATAL_ERROR "${shown}: a zero or undefined figure:\n  ${faults}")
  endif()
else()
  message(FATAL_ERROR "run_once.cmake: MODE is gbench or output, not '${MODE}'")
endif()
