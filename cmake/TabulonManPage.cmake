# Writes the tabulon(1) manual page with help2man: the page comes from
# `tabulon --help`, and the commands' own --help texts are added as a section.
#   cmake -DTOOL=<tabulon> -DHELP2MAN=<help2man> -DVERSION=<x.y> -DOUT=<tabulon.1> -P this
set(include_file ${OUT}.include)
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE main_help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed (${status})")
endif()
# The commands are the indented words of the help's "Commands:" list.
string(REGEX MATCH "Commands:\n(  [a-z][^\n]*\n)+" list "${main_help}")
string(REGEX MATCHALL "\n  [a-z]+" commands "${list}")
list(TRANSFORM commands STRIP)
set(section "[COMMANDS]\n")
foreach(command ${commands})
  execute_process(COMMAND ${TOOL} ${command} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${command} --help failed (${status})")
  endif()
  # Shown as written (no fill); roff needs backslashes and leading dots escaped.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND section ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${include_file} "${section}")
execute_process(COMMAND ${HELP2MAN} --no-info --version-string=${VERSION}
    "--name=print and convert spreadsheet files" --section=1
    --include=${include_file} --output=${OUT} ${TOOL}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
