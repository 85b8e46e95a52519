# Precompiled Qt headers. Our code and the tests differ in the QT_NO_* definitions, which
# change the Qt headers, so each gets one header built once (lumeno_pch, lumeno_test_pch)
# and every target that takes lumeno_flags or lumeno_test_flags reuses its own. Only macros
# that the Qt headers do not look at (QT_*_LIB, the test folders) may differ between the
# targets; -Winvalid-pch with -Werror stops the build when that no longer holds.

set(LUMENO_PCH_HEADERS
    <functional> <memory> <optional> <algorithm>
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
    <QtCore/QPointer> <QtCore/QVariant> <QtCore/QByteArray> <QtCore/QJsonDocument> <QtCore/QJsonObject>
    <QtCore/QJsonArray> <QtCore/QDir> <QtCore/QFile> <QtCore/QUrl> <QtCore/QTimer> <QtCore/QDateTime>
    <QtCore/QRegularExpression>
    <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QImage> <QtGui/QColor> <QtGui/QFont>
    <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QApplication>)

# ccache reuses compilations that include a precompiled header only when told it may
# (https://ccache.dev/manual/latest.html#_precompiled_headers), so the launcher becomes a
# wrapper that says so. Its inode cache spares hashing the large header for every file.
set(LUMENO_PCH_LAUNCHER "")
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    list(GET CMAKE_CXX_COMPILER_LAUNCHER 0 ccache)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/ccache-pch CONTENT
"#!/bin/sh
export CCACHE_SLOPPINESS=\"\${CCACHE_SLOPPINESS:+\$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime\"
export CCACHE_INODECACHE=\"\${CCACHE_INODECACHE:-true}\"
exec ${ccache} \"$@\"
" @ONLY)
    file(CHMOD ${CMAKE_BINARY_DIR}/pch/ccache-pch PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(LUMENO_PCH_LAUNCHER ${CMAKE_BINARY_DIR}/pch/ccache-pch)
endif()

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/pch.cpp CONTENT "// The precompiled header's own target.\n")
foreach(donor lumeno_pch lumeno_test_pch)
    add_library(${donor} OBJECT ${CMAKE_BINARY_DIR}/pch/pch.cpp)
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_precompile_headers(${donor} PRIVATE ${LUMENO_PCH_HEADERS})
endforeach()
target_link_libraries(lumeno_pch PRIVATE Qt6::Core lumeno_flags)
target_link_libraries(lumeno_test_pch PRIVATE Qt6::Core lumeno_test_flags)

# Every target below dir, subfolders first.
function(lumeno_targets_below dir out)
    set(found "")
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        lumeno_targets_below(${sub} below)
        list(APPEND found ${below})
    endforeach()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND found ${targets})
    set(${out} ${found} PARENT_SCOPE)
endfunction()

lumeno_targets_below(${CMAKE_SOURCE_DIR} all_targets)
foreach(target IN LISTS all_targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$" OR target MATCHES "_pch$")
        continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(lumeno_flags IN_LIST links)
        target_precompile_headers(${target} REUSE_FROM lumeno_pch)
    elseif(lumeno_test_flags IN_LIST links)
        target_precompile_headers(${target} REUSE_FROM lumeno_test_pch)
    else()
        continue()
    endif()
    if(LUMENO_PCH_LAUNCHER)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER ${LUMENO_PCH_LAUNCHER})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -fpch-preprocess)
        endif()
    endif()
endforeach()
if(LUMENO_PCH_LAUNCHER)
    set_target_properties(lumeno_pch lumeno_test_pch PROPERTIES CXX_COMPILER_LAUNCHER ${LUMENO_PCH_LAUNCHER})
endif()
