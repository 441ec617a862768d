# Run after a unit-test program is linked: lists its cases and writes one CTest test per test
# suite (the program run with --gtest_filter=Suite.*), named PREFIX.Suite. One process per suite
# rather than per case keeps the sanitizer start-up cost (most of a case's time) off every case;
# gtest still names each failing case in the test's output.
#   cmake -DEXE=program -DPREFIX=name -DLABEL=label -DOUT=file -P gtestsuites.cmake
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc
  TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suite lines stand at the start of a line and end in "." (a typed suite adds a comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      continue()
    endif()
    string(APPEND script "add_test([==[${PREFIX}.${suite}]==] [==[${EXE}]==] "
      "[==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${PREFIX}.${suite}]==] PROPERTIES LABELS [==[${LABEL}]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
