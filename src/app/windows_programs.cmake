# The programs of the Windows build (included from this folder's CMakeLists.txt).

# vantrel-query: one statement on the dispatch database, printed as tab-separated text.
add_executable(vantrel-query vantrel_query.cpp)
target_link_libraries(vantrel-query PRIVATE vantrel_app vantrel_jet)
target_compile_definitions(vantrel-query PRIVATE VANTREL_VERSION="${PROJECT_VERSION}")
