# vantrel_tests(AREA file...) adds test sources of one area to the single test binary.
# Configure with -DVANTREL_TEST_AREAS="jet;common" to compile only some areas while
# working on them; CI builds "all".
function(vantrel_tests area)
  if("all" IN_LIST VANTREL_TEST_AREAS OR "${area}" IN_LIST VANTREL_TEST_AREAS)
    set(files)
    foreach(f IN LISTS ARGN)
      if(IS_ABSOLUTE "${f}")
        list(APPEND files ${f})
      else()
        list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${f})
      endif()
    endforeach()
    target_sources(vantrel_tests PRIVATE ${files})
  endif()
endfunction()

# vantrel_test_link(AREA lib...) links libraries the area's tests need.
function(vantrel_test_link area)
  if("all" IN_LIST VANTREL_TEST_AREAS OR "${area}" IN_LIST VANTREL_TEST_AREAS)
    target_link_libraries(vantrel_tests PRIVATE ${ARGN})
  endif()
endfunction()

# vantrel_area_on(AREA VAR) sets VAR to TRUE when the tests of AREA are compiled.
function(vantrel_area_on area var)
  if("all" IN_LIST VANTREL_TEST_AREAS OR "${area}" IN_LIST VANTREL_TEST_AREAS)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()
