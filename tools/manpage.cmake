# Writes the manual page stuntyard(6) from the game's own --help text, so the
# two never disagree. Run as: cmake -DGAME=<binary> -DOUT=<file> -P manpage.cmake
execute_process(COMMAND "${GAME}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GAME} --help failed (${rc})")
endif()
string(REPLACE "\\" "\\\\" help "${help}")
# CMake lists split on ';', which the help text uses in sentences.
string(REPLACE ";" "@SEMI@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(options "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  (-[^ ]+( [^ ]+)?) +(.*)$")
    set(opt "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_3}")
    string(REPLACE "-" "\\-" opt "${opt}")
    string(REGEX REPLACE "^(\\\\-[^ ]+)" "\\\\fB\\1\\\\fR" opt "${opt}")
    string(REGEX REPLACE "^\\." "\\\\&." text "${text}")
    string(REPLACE "@SEMI@" ";" text "${text}")
    string(APPEND options ".TP\n${opt}\n${text}\n")
  endif()
endforeach()
file(WRITE "${OUT}" ".TH STUNTYARD 6 \"\" \"stuntyard\" \"Games\"
.SH NAME
stuntyard \\- stunt driving with monster trucks and stunt bikes
.SH SYNOPSIS
.B stuntyard
[\\fIoptions\\fR]
.SH DESCRIPTION
A single-player 3D stunt-driving game: pick a course and a vehicle and drive
over ramps, falling and swinging pieces, moving platforms and bouncers.
Without a display (or with \\fB\\-\\-headless\\fR) it runs without a window,
audio or GPU at a fixed frame time, driven by scripted input.
.SH OPTIONS
${options}.SH FILES
.TP
\\fI$XDG_DATA_HOME/stuntyard/settings.db\\fR
stored progress (\\fI~/.local/share/stuntyard\\fR when XDG_DATA_HOME is unset)
.TP
\\fIshare/stuntyard/assets\\fR
scenes, templates and art, beside the installed binary's prefix
.SH ENVIRONMENT
.TP
.B STUNTYARD_ASSETS
a different asset folder
.TP
.B STUNTYARD_FONTS
a folder searched first for font files
")
