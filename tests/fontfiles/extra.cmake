# The font-file tests compare the reader's outlines with FreeType's (an outside judge; the
# program itself never uses FreeType).
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(test_fontfiles PRIVATE PkgConfig::FREETYPE)
