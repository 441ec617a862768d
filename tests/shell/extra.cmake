# The New font judge draws the saved .notdef, and the conversion judge the converted fonts, with
# FreeType (an outside judge; the program itself never uses FreeType).
if(NOT TARGET PkgConfig::FREETYPE)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
endif()
target_link_libraries(test_shell PRIVATE PkgConfig::FREETYPE)
