# The Qt shell: the vq_app library (document/view layer, main frame, dialogs, the user
# interface) and the velox_qs program. Included from viewer/app/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport Svg)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

vq_add_library(vq_app
    SOURCES
        AboutDlg.cpp
        AppResources.cpp
        CommandIds.cpp
        CommandRegistry.cpp
        DirDialog.cpp
        DocTemplate.cpp
        Document.cpp
        MainFrame.cpp
        MainMenus.cpp
        MdiChildFrame.cpp
        PagerDlgBar.cpp
        PlaceholderView.cpp
        Preferences.cpp
        QtUserInterface.cpp
        ShellCommands.cpp
        SplashWnd.cpp
        VavApp.cpp
        UserDataDialogs.cpp
        View.cpp
        ListChoiceDialog.cpp
        ViewerDeviceHost.cpp
        resources/velox.qrc
    DEPS vq_app_core vq_model Qt6::Widgets Qt6::PrintSupport Qt6::Svg)
set_target_properties(vq_app PROPERTIES AUTOMOC ON AUTORCC ON)
target_compile_definitions(vq_app PRIVATE
    VQ_HELP_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/help")
# The mail dialog and the instrument commands are folded in when their libraries are part of
# the build.
target_link_libraries(vq_app PUBLIC $<TARGET_NAME_IF_EXISTS:vq_device>)
target_compile_definitions(vq_app PUBLIC $<$<TARGET_EXISTS:vq_device>:HAVE_VQ_DEVICE=1>)
target_link_libraries(vq_app PUBLIC $<TARGET_NAME_IF_EXISTS:vq_mail_ui>)
target_compile_definitions(vq_app PRIVATE $<$<TARGET_EXISTS:vq_mail_ui>:HAVE_VQ_MAIL_UI=1>)

add_executable(velox_qs main.cpp)
target_link_libraries(velox_qs PRIVATE vq_app vq_options
    $<TARGET_NAME_IF_EXISTS:vq_views> $<TARGET_NAME_IF_EXISTS:vq_report>)
target_compile_definitions(velox_qs PRIVATE
    $<$<TARGET_EXISTS:vq_views>:HAVE_VQ_VIEWS=1>
    $<$<TARGET_EXISTS:vq_report>:HAVE_VQ_REPORT=1>)

# The help pages go beside the program in the build tree, as they do when installed.
add_custom_command(TARGET velox_qs POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/help
            $<TARGET_FILE_DIR:velox_qs>/help)

include(GNUInstallDirs)
install(TARGETS velox_qs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velox_qs/help)
install(FILES velox_qs.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES velox_qs-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME velox_qs.xml)
install(FILES resources/velox.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME velox_qs.svg)
install(FILES resources/velox.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-velox-measurement.svg)
