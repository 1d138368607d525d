# The programs of the Windows build (included from this folder's CMakeLists.txt).
#   vantrel.exe    a console program: the log on the console, Ctrl+C as the stop button
#   vantrelw.exe   the same program as a windows program, without a console window
# Both show the window and the tray icon unless --headless or --once is given.

foreach(program vantrel vantrelw)
  add_executable(${program} main-win32.cpp reloadable_parts.cpp upload_layer.cpp
    windows_help.cpp)
  target_link_libraries(${program} PRIVATE
    vantrel_app vantrel_shell vantrel_site vantrel_mapfeed vantrel_jet vantrel_console
    vantrel_workstation vantrel_ftp vantrel_files vantrel_win32 vantrel_ui_win32 vantrel_ui_win32_icons)
  target_compile_definitions(${program} PRIVATE VANTREL_VERSION="${PROJECT_VERSION}")
endforeach()
set_target_properties(vantrelw PROPERTIES WIN32_EXECUTABLE ON)

# vantrel-query: one statement on the dispatch database, printed as tab-separated text.
add_executable(vantrel-query vantrel_query.cpp)
target_link_libraries(vantrel-query PRIVATE vantrel_app vantrel_jet)
target_compile_definitions(vantrel-query PRIVATE VANTREL_VERSION="${PROJECT_VERSION}")
