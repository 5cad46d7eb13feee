# Turns every file below a folder into bytes compiled into the program.
#
# Run as a script: cmake -DROOT=<folder> -DLABEL=<its name in the checkout> -DOUTPUT=<file.cpp>
#   -DSYMBOL=<function name> -P EmbedFiles.cmake
# The generated source defines
#   std::span<const pilewise_cli::EmbeddedFile> <SYMBOL>()
# listing (path relative to ROOT with forward slashes, bytes), sorted by path.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
set(body "")
set(table "")
set(index 0)
foreach(relative IN LISTS files)
  file(READ ${ROOT}/${relative} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char file${index}[] = {${bytes} 0};\n")
  string(APPEND table "    {\"${relative}\", {reinterpret_cast<const char*>(file${index}), ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${LABEL}; do not edit.\n#include \"embedded_files.hpp\"\n\nnamespace {\n${body}\nconst pilewise_cli::EmbeddedFile files[] = {\n${table}};\n}  // namespace\n\nnamespace pilewise_cli {\nstd::span<const EmbeddedFile> ${SYMBOL}() { return files; }\n}  // namespace pilewise_cli\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
