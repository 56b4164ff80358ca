# Read by CTest with the test list (see tests/CMakeLists.txt): labels every
# discovered GoogleTest case with its program and with the subsystem of the
# file that defines its suite. The files are read here, when the tests run,
# so a suite added to a file is labelled without configuring again.

# zel_label_cases(PREFIX "FILE;LABEL;FILE;LABEL...")
# PREFIX_TESTS holds the case names the discovery found: PREFIX.Suite.Case,
# or PREFIX.Instance/Suite.Case/N for parameterised suites.
function(zel_label_cases prefix pairs)
  set(tests ${${prefix}_TESTS})
  if(NOT tests)
    return()  # not built yet: CTest reports the program as not built
  endif()
  while(pairs)
    list(POP_FRONT pairs file label)
    file(STRINGS ${file} lines REGEX "^ *(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P) *\\(")
    foreach(line ${lines})
      string(REGEX REPLACE "^ *[A-Z_]+ *\\( *([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      list(APPEND suite_labels_${suite} ${label})
      list(APPEND suites ${suite})
    endforeach()
  endwhile()
  if(suites)
    list(REMOVE_DUPLICATES suites)
  endif()
  foreach(suite ${suites})
    list(REMOVE_DUPLICATES suite_labels_${suite})
    set(cases ${tests})
    list(FILTER cases INCLUDE REGEX "^${prefix}\\.([^/.]+/)?${suite}\\.")
    if(cases)
      set_tests_properties(${cases} PROPERTIES LABELS "${prefix};${suite_labels_${suite}}")
    endif()
  endforeach()
endfunction()
