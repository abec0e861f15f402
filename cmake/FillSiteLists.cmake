# cmake -DKORVANTA_CLI=<korvanta-cli> -DSOURCE=<file> -DOUTPUT=<file> -P FillSiteLists.cmake
#
# Writes SOURCE to OUTPUT with its site lists filled in from the program's site
# table, as `korvanta-cli --list-sites` gives it (option, English name, name,
# ...; one site a line, in search order):
#   @SITES:NAMED@     51job (前程无忧), ChinaHR (中华英才), ... and Ganji (赶集网)
#   @SITES:ENGLISH@   51job, ChinaHR, ... and Ganji
#   @SITES:CHINESE@   前程无忧、中华英才、...和赶集网
#   @SITES:SYNOPSIS@  a manual page's synopsis lines: .RB [ \-\-51job / .IR N ] per site
#   @SITES:OPTIONS@   a manual page's .BI line naming every site option with its N
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${KORVANTA_CLI}" --list-sites OUTPUT_VARIABLE listed
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR listed STREQUAL "")
  message(FATAL_ERROR "${KORVANTA_CLI} --list-sites failed (${status}): ${errors}")
endif()
string(REGEX REPLACE "\n$" "" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
list(LENGTH lines count)

set(named "")
set(english "")
set(chinese "")
set(synopsis "")
set(options ".BI")
set(index 0)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 option)
  list(GET fields 1 englishName)
  list(GET fields 2 name)
  math(EXPR index "${index} + 1")
  if(index EQUAL 1)
    set(comma "")
    set(chineseComma "")
  elseif(index EQUAL count)
    set(comma " and ")
    set(chineseComma "和")
  else()
    set(comma ", ")
    set(chineseComma "、")
  endif()
  string(APPEND named "${comma}${englishName} (${name})")
  string(APPEND english "${comma}${englishName}")
  string(APPEND chinese "${chineseComma}${name}")
  string(REPLACE "-" "\\-" roffOption "${option}")
  string(APPEND synopsis ".RB [ ${roffOption}\n.IR N ]\n")
  if(index EQUAL count)
    string(APPEND options " ${roffOption} \" N\"")
  else()
    string(APPEND options " ${roffOption} \" N\\fR, \"")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" synopsis "${synopsis}")

file(READ "${SOURCE}" text)
string(REPLACE "@SITES:NAMED@" "${named}" text "${text}")
string(REPLACE "@SITES:ENGLISH@" "${english}" text "${text}")
string(REPLACE "@SITES:CHINESE@" "${chinese}" text "${text}")
string(REPLACE "@SITES:SYNOPSIS@" "${synopsis}" text "${text}")
string(REPLACE "@SITES:OPTIONS@" "${options}" text "${text}")
if(text MATCHES "@SITES:[A-Z]*@")
  message(FATAL_ERROR "${SOURCE}: ${CMAKE_MATCH_0} is no site list")
endif()
file(WRITE "${OUTPUT}" "${text}")
