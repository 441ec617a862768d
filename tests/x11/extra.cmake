# The close sequence of the real GTK main window, run by x11/closesequence.sh under Xvfb.
add_executable(vorn_closetest ${CMAKE_CURRENT_SOURCE_DIR}/x11/closetest.cpp)
target_link_libraries(vorn_closetest PRIVATE vorncore)
target_compile_options(vorn_closetest PRIVATE ${VORN_WARNINGS})

# The editor end to end, run by x11/editor.sh under Xvfb.
add_executable(vorn_editortest ${CMAKE_CURRENT_SOURCE_DIR}/x11/editortest.cpp)
target_link_libraries(vorn_editortest PRIVATE vorncore)
target_compile_options(vorn_editortest PRIVATE ${VORN_WARNINGS})
# The menus and tool bar of the real GTK main window, run by x11/menus.sh under Xvfb.
add_executable(vorn_menutest ${CMAKE_CURRENT_SOURCE_DIR}/x11/menutest.cpp)
target_link_libraries(vorn_menutest PRIVATE vorncore)
target_compile_options(vorn_menutest PRIVATE ${VORN_WARNINGS})
# Every form on the real GTK widget set, its mapped size checked by the X server, run by
# x11/forms.sh under Xvfb.
add_executable(vorn_formtest ${CMAKE_CURRENT_SOURCE_DIR}/x11/formtest.cpp)
target_link_libraries(vorn_formtest PRIVATE vorncore)
target_compile_options(vorn_formtest PRIVATE ${VORN_WARNINGS})
# The dialogs' controls on the real GTK widget set driven by real input, run by x11/controls.sh
# under Xvfb.
add_executable(vorn_controlstest ${CMAKE_CURRENT_SOURCE_DIR}/x11/controlstest.cpp)
target_link_libraries(vorn_controlstest PRIVATE vorncore)
target_compile_options(vorn_controlstest PRIVATE ${VORN_WARNINGS})
