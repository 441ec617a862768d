# The include rules: dependencies run one way, in the subsystem order
#   platform < model < fontfiles < editor < scripts < shell
# and each folder includes only itself and the folders before it. Run as
#   cmake -DSOURCE_DIR=<the tree> -P includerules.cmake
# and it fails, naming every include that breaks a rule. Toolkit headers belong to platform/
# alone.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed_platform platform)
set(allowed_model model platform)
set(allowed_fontfiles fontfiles model platform)
set(allowed_editor editor fontfiles model platform)
set(allowed_scripts scripts editor fontfiles model platform)
set(allowed_shell shell scripts editor fontfiles model platform)
set(toolkit "^(gtk|gdk|gdk-pixbuf|glib|gio|gobject|cairo|pango|X11|potracelib|libxml)")

set(broken "")
foreach(folder platform model fontfiles editor scripts shell)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.inc)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "include[ \t]*\"([^\"]+)\"")
        set(header ${CMAKE_MATCH_1})
        string(REGEX MATCH "^[^/]+" top "${header}")
        if(NOT top IN_LIST allowed_${folder})
          list(APPEND broken "${file} includes ${header}")
        endif()
      elseif(line MATCHES "include[ \t]*<([^>]+)>")
        if(NOT folder STREQUAL "platform" AND CMAKE_MATCH_1 MATCHES "${toolkit}")
          list(APPEND broken "${file} includes the toolkit header <${CMAKE_MATCH_1}>")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Includes against the one-way rule:\n  ${text}")
endif()
