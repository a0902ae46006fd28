# Installs the build into PREFIX (emptied first) and checks what a desktop needs is there.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DVALIDATE=<desktop-file-validate> -P this file
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(share ${PREFIX}/share)
set(expected
  bin/pennyrise
  share/applications/pennyrise.desktop
  share/pennyrise/resources/baselineRun.json
  share/pennyrise/resources/baselineRun_withInflation.json
  share/pennyrise/resources/iTunesArtwork.png
  share/pennyrise/resources/images/icons800.png
  share/pennyrise/resources/images/iconsData3200.json
  share/pennyrise/resources/images/1600plainPaper.jpg
  share/pennyrise/resources/fonts/Handlee-Regular.ttf
  share/icons/hicolor/scalable/apps/pennyrise.svg)
foreach(side 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${side}x${side}/apps/pennyrise.png)
endforeach()
set(missing "")
foreach(rel ${expected})
  if(NOT EXISTS ${PREFIX}/${rel})
    list(APPEND missing ${rel})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the install tree lacks: ${missing}")
endif()

# Each icon is as large as its folder says (the PNG header holds width and height).
foreach(side 16 256)
  file(READ ${share}/icons/hicolor/${side}x${side}/apps/pennyrise.png header LIMIT 24 HEX)
  string(SUBSTRING ${header} 32 8 width)
  string(SUBSTRING ${header} 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT width EQUAL side OR NOT height EQUAL side)
    message(FATAL_ERROR "the ${side} pixel icon is ${width}x${height}")
  endif()
endforeach()

execute_process(COMMAND ${VALIDATE} ${share}/applications/pennyrise.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
file(STRINGS ${share}/applications/pennyrise.desktop entry)
foreach(line "Exec=pennyrise" "Icon=pennyrise" "Name=Pennyrise")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# The installed binary runs from its own place (a model run needs no display).
execute_process(COMMAND ${PREFIX}/bin/pennyrise --run RESULT_VARIABLE rc OUTPUT_VARIABLE out)
string(REGEX MATCHALL "\n" rows "${out}")
list(LENGTH rows count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 42)
  message(FATAL_ERROR "the installed pennyrise --run gave status ${rc} and ${count} lines")
endif()
