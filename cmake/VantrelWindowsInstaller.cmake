# The Windows installer (packaging/windows/vantrel.nsi), built with NSIS's makensis when it
# is installed (Debian's nsis; scripts/build-windows.sh installs it):
# BUILD_DIR/vantrel-VERSION-setup.exe.
find_program(VANTREL_MAKENSIS makensis)
if(NOT VANTREL_MAKENSIS OR NOT TARGET vantrel OR NOT TARGET vantrelw OR NOT TARGET vantrel-query)
  message(STATUS "Windows installer left out (no makensis)")
  return()
endif()

set(VANTREL_SETUP "${CMAKE_BINARY_DIR}/vantrel-${PROJECT_VERSION}-setup.exe")
# The installed programs without their debugging information.
set(staging "${CMAKE_BINARY_DIR}/installer-programs")
add_custom_command(
  OUTPUT "${VANTREL_SETUP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${staging}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${staging}"
  COMMAND "${CMAKE_STRIP}" -o "${staging}/vantrel.exe" "$<TARGET_FILE:vantrel>"
  COMMAND "${CMAKE_STRIP}" -o "${staging}/vantrelw.exe" "$<TARGET_FILE:vantrelw>"
  COMMAND "${CMAKE_STRIP}" -o "${staging}/vantrel-query.exe" "$<TARGET_FILE:vantrel-query>"
  COMMAND "${VANTREL_MAKENSIS}" -V2 -WX -NOCD
          "-DVERSION=${PROJECT_VERSION}"
          "-DBIN=${staging}"
          "-DSOURCE=${CMAKE_SOURCE_DIR}"
          "-DOUTFILE=${VANTREL_SETUP}"
          "${CMAKE_SOURCE_DIR}/packaging/windows/vantrel.nsi"
  DEPENDS vantrel vantrelw vantrel-query
          "${CMAKE_SOURCE_DIR}/packaging/windows/vantrel.nsi"
          "${CMAKE_SOURCE_DIR}/packaging/windows/vantrel.ini"
          "${CMAKE_SOURCE_DIR}/README.md"
  COMMENT "Windows installer vantrel-${PROJECT_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(windows_installer ALL DEPENDS "${VANTREL_SETUP}")

if(BUILD_TESTING)
  # Installs and uninstalls silently in the Wine prefix of the test run; alone, as it
  # changes the prefix's Program Files and Start menu.
  add_test(NAME e2e_windows_installer
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/installer_e2e.sh "${VANTREL_SETUP}")
  set_tests_properties(e2e_windows_installer PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL ON)
endif()
