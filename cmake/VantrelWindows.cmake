# The Windows build, cross-compiled with cmake/toolchain-mingw64.cmake and tested under Wine:
# the programs (vantrel.exe and vantrelw.exe, vantrel-query.exe, korvex-sample.exe), the
# unit tests in vantrel_tests.exe, the end-to-end tests and the installer.
#
# Left out, as they need what only the Linux side has:
#   src/platform/ui         Qt (src/platform/winui is the window and tray of this build)
#   bench/                  mdb-export as the yardstick
#   tests of the Jet writer and the sample generator, the reader comparisons: mdbtools and
#   Node.js; tests that fork or start the FTP servers themselves: a Linux program that a
#   Windows process starts under Wine runs detached, without its output or exit status, so
#   the Windows end-to-end tests get their servers from a CTest fixture on the Linux side.

# localtime_r and gmtime_r of MinGW's C runtime (over localtime_s and gmtime_s).
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)
# The wide forms of the Windows API; every text crosses into it through WideFromUtf8.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
enable_language(RC)

find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
endif()
if(VANTREL_TOOLS OR BUILD_TESTING)
  find_package(nlohmann_json 3 REQUIRED)
endif()

include(cmake/VantrelTests.cmake)
if(BUILD_TESTING)
  enable_testing()
  include(GoogleTest)
  add_executable(vantrel_tests)
  target_link_libraries(vantrel_tests PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(vantrel_tests PRIVATE
    VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VANTREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()

# The Jet writer, the declaration of the dispatch tables and korvex-sample come first: the
# tests of the folders after them build their fixtures with them.
if(VANTREL_TOOLS)
  add_subdirectory(tools)
endif()
add_subdirectory(src/common)
add_subdirectory(src/platform/win32)
add_subdirectory(src/platform/files)
add_subdirectory(src/platform/jet)
add_subdirectory(src/platform/ftp)
add_subdirectory(src/platform/workstation)
add_subdirectory(src/platform/console)
add_subdirectory(src/platform/winui)
add_subdirectory(src/site)
add_subdirectory(src/mapfeed)
add_subdirectory(src/shell)
add_subdirectory(src/app)
include(cmake/VantrelWindowsInstaller.cmake)
if(BUILD_TESTING)
  add_subdirectory(tests/support)
  target_link_libraries(vantrel_tests PRIVATE vantrel_test_support)
  add_subdirectory(tests/windows)
endif()

# Every program carries the manifest: UTF-8 file names, command line and environment.
foreach(program vantrel vantrelw vantrel-query korvex-sample vantrel_tests vantrel_windows_e2e
                vantrel_site_fixture)
  if(TARGET ${program})
    target_link_libraries(${program} PRIVATE vantrel_manifest)
  endif()
endforeach()

if(BUILD_TESTING)
  # The test list is read when CTest runs (under Wine), so building needs no Wine.
  gtest_discover_tests(vantrel_tests
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VANTREL_SHARED_DIR=${CMAKE_SOURCE_DIR}/../shared")
endif()
