# How the program's libraries are declared.
#
# vantrel_headers(TARGET FOLDER...) gives TARGET, and every target that links it, the
# headers of each FOLDER (a folder of the source tree: src/common, tools/jet_writer,
# tests/support) by the names the sources include them with ("common/status.h",
# "jet_writer/jet_writer.h", "support/test_support.h"), and nothing else: each target's
# include folder holds links to its own source folders only. A source that includes the
# headers of a library its target does not link fails to build, so CMake names every link
# the includes use.
function(vantrel_headers target)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(folder IN LISTS ARGN)
    string(REGEX REPLACE "^(src|tools|tests)/" "" name "${folder}")
    get_filename_component(parent "${root}/${name}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${name}" SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()

# vantrel_product(TARGET) holds TARGET, a part of the programs, to the stricter warnings of
# the product folders: shadowed names and conversions that may change a value.
function(vantrel_product target)
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion)
endfunction()
