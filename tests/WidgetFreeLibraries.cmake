# Fails with what tests/CMakeLists.txt found: a library below the screens, or one of their
# tests, that links Qt's widgets ("target: library links Qt6::Widgets|...").
#   cmake -DFOUND=<findings> -P tests/WidgetFreeLibraries.cmake
if(FOUND)
    string(REPLACE "|" "\n  " lines "${FOUND}")
    message(FATAL_ERROR "Linked with widgets:\n  ${lines}")
endif()
message(STATUS "The store, the request layer and their tests link no widgets")
