# Writes OUTPUT, a C++ source holding the text of INPUT (the page's bundled
# script) as the raw string tarvex_view_script. Run at build time by a
# custom command, so a changed bundle is compiled in again.
file(READ ${INPUT} script)
set(delimiter "tarvex_view_js")
string(FIND "${script}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string's delimiter")
endif()
string(LENGTH "${script}" length)
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT} by embed_script.cmake: do not edit.\n"
  "#include \"view_script.h\"\n"
  "const char tarvex_view_script[] = R\"${delimiter}(${script})${delimiter}\";\n"
  "const size_t tarvex_view_script_size = sizeof tarvex_view_script - 1;\n")
