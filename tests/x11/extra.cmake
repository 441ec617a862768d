# The close sequence of the real GTK main window, run by x11/closesequence.sh under Xvfb.
add_executable(vorn_closetest ${CMAKE_CURRENT_SOURCE_DIR}/x11/closetest.cpp)
target_link_libraries(vorn_closetest PRIVATE vorncore)
target_compile_options(vorn_closetest PRIVATE ${VORN_WARNINGS})
