# The Windows build, cross-compiled with cmake/toolchain-mingw64.cmake and tested under Wine.
# It takes the folders that build for Windows so far; the others join as they become
# portable:
#   src/platform/jet        libmdb and GLib have no Windows build (the own reader replaces them)
#   tools/, bench/          need the database layer (and libmdb in the writer's tests)
#   src/platform/ui         Qt has no Windows build here; a Win32 window takes its place
#   src/platform/console    stop signals are POSIX only so far
#   src/platform/workstation, src/app   POSIX only so far
#   src/mapfeed             empty so far
# Tests that start Linux programs (the FTP servers, openssl) stay out: a program that a
# Windows process starts under Wine runs detached, without its output or exit status.

# localtime_r and gmtime_r of MinGW's C runtime (over localtime_s and gmtime_s).
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

find_package(CURL REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

enable_testing()
include(GoogleTest)

add_executable(vantrel_tests)
target_link_libraries(vantrel_tests PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
target_compile_definitions(vantrel_tests PRIVATE
  VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VANTREL_BINARY_DIR="${CMAKE_BINARY_DIR}")

add_subdirectory(src/common)
add_subdirectory(src/platform/win32)
add_subdirectory(src/platform/files)
add_subdirectory(src/platform/ftp)
add_subdirectory(src/site)
add_subdirectory(src/shell)
add_subdirectory(tests/support)
target_link_libraries(vantrel_tests PRIVATE vantrel_test_support)

# The test list is read when CTest runs (under Wine), so building needs no Wine.
gtest_discover_tests(vantrel_tests
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 60)
