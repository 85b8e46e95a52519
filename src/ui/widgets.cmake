# The shared containers and pop-ups: tab-strip container, custom pop-up, banner carousel and
# welcome pages. Included from this folder's CMakeLists.txt.
add_library(lumeno_widgets STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BannerDownloadQueue.h ${CMAKE_CURRENT_LIST_DIR}/BannerDownloadQueue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BannerImageCache.h ${CMAKE_CURRENT_LIST_DIR}/BannerImageCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorAlertView.h ${CMAKE_CURRENT_LIST_DIR}/KorAlertView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorTabContentViewController.h
    ${CMAKE_CURRENT_LIST_DIR}/KorTopSlideViewController.h ${CMAKE_CURRENT_LIST_DIR}/KorTopSlideViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorUIWelcomePaging.h ${CMAKE_CURRENT_LIST_DIR}/KorUIWelcomePaging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorUIWelcomePagingScrollView.h ${CMAKE_CURRENT_LIST_DIR}/KorUIWelcomePagingScrollView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MyUIPageControlPic.h ${CMAKE_CURRENT_LIST_DIR}/MyUIPageControlPic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PicData.h
    ${CMAKE_CURRENT_LIST_DIR}/WidgetTap.h ${CMAKE_CURRENT_LIST_DIR}/WidgetTap.cpp
)
target_include_directories(lumeno_widgets PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(lumeno_widgets PUBLIC lumeno_ui lumeno_store lumeno_platform Qt6::Widgets Qt6::Network PRIVATE lumeno_flags)
