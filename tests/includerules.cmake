# The include rules: dependencies run one way, in the subsystem order. Run as
#   cmake -DSOURCE_DIR=<the tree> -P includerules.cmake
# and it fails, naming every include that breaks a rule.
#
# A folder with a rule may include the folders listed for it, and the single headers listed by
# path. The font files flatten composites and the editor expands them through the composite
# expansion of scripts/, which works with the outline operations of editor/: those headers are
# the only ones above their folders they may use. shell/ and scripts/ may use everything below
# them. Toolkit headers belong to platform/ alone.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed_platform platform)
set(allowed_model model platform)
set(allowed_fontfiles fontfiles model platform editor/outlineops.h scripts/composites_expand.h)
set(allowed_editor editor fontfiles model platform scripts/composites_expand.h)
set(toolkit "^(gtk|gdk|gdk-pixbuf|glib|gio|gobject|cairo|pango|X11|potracelib|libxml)")

set(broken "")
foreach(folder platform model fontfiles editor shell scripts)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.inc)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "include[ \t]*\"([^\"]+)\"")
        set(header ${CMAKE_MATCH_1})
        if(DEFINED allowed_${folder})
          string(REGEX MATCH "^[^/]+" top "${header}")
          if(NOT top IN_LIST allowed_${folder} AND NOT header IN_LIST allowed_${folder})
            list(APPEND broken "${file} includes ${header}")
          endif()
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
