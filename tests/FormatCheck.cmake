# Every C++ source follows .clang-format: fails, naming the files, when one does not.
#   cmake -DROOT=<source folder> -DCLANG_FORMAT=<clang-format> -P tests/FormatCheck.cmake
file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/sandbox/*.cpp ${ROOT}/sandbox/*.h
    ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
    ${ROOT}/assets/tools/*.cpp ${ROOT}/assets/tools/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${sources}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    # Each finding starts with "file:line:column: error:"; the files are enough here.
    string(REGEX MATCHALL "[^\n:]+:[0-9]+:[0-9]+: error" findings "${report}")
    set(files "")
    foreach(finding IN LISTS findings)
        string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" file "${finding}")
        list(APPEND files ${file})
    endforeach()
    list(REMOVE_DUPLICATES files)
    list(JOIN files "\n  " names)
    message(FATAL_ERROR "Not formatted (run clang-format -i on them):\n  ${names}")
endif()
