# What the Windows installer carries, gathered by `cmake --install` into one folder: the two
# programs, Qt's DLLs and plugins with a qt.conf that finds them beside the program, Qt's
# Italian texts, the MinGW runtime DLLs shared by Qt and the window, the Firebird client in a
# folder of its own, and the licences.

set(LEDRIX_FBCLIENT_WINDOWS "" CACHE PATH
    "Folder of the cross-built Firebird client (bin/fbclient.dll, doc/ licences)")
set(LEDRIX_QT_TRANSLATIONS "/usr/share/qt6/translations" CACHE PATH
    "Folder of Qt's .qm files (they are the same on every platform)")

install(TARGETS ledrix-export ledrix-export-batch RUNTIME DESTINATION .)

# Qt: the modules the window links and the plugins it loads (Windows printing is inside
# Qt6PrintSupport.dll itself).
foreach(module Core Gui Widgets PrintSupport)
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${module} DESTINATION .)
endforeach()
get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _qt_core_dll)
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_qt_prefix "${_qt_core_dll}" DIRECTORY)
get_filename_component(_qt_prefix "${_qt_prefix}" DIRECTORY)
# The programs and tests run from the build folder find Qt's plugins (offscreen too) where Qt
# is installed. (Under Wine a path from / is one on the current drive, Z:, the Linux root.)
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPrefix = ${_qt_prefix}\n")
install(FILES ${_qt_prefix}/plugins/platforms/qwindows.dll DESTINATION plugins/platforms)
install(FILES ${_qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION plugins/styles)
install(FILES ${LEDRIX_QT_TRANSLATIONS}/qtbase_it.qm DESTINATION translations)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)

# The runtime of the cross-compiler, as Qt's DLLs were built with it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_dll}" OR NOT EXISTS "${_dll}")
    message(FATAL_ERROR "MinGW runtime ${dll} not found by ${CMAKE_CXX_COMPILER}")
  endif()
  get_filename_component(_dll "${_dll}" REALPATH)
  list(APPEND LEDRIX_MINGW_RUNTIME_DLLS "${_dll}")
endforeach()
install(FILES ${LEDRIX_MINGW_RUNTIME_DLLS} DESTINATION .)

if(LEDRIX_FBCLIENT_WINDOWS)
  install(FILES ${LEDRIX_FBCLIENT_WINDOWS}/bin/fbclient.dll
                ${LEDRIX_FBCLIENT_WINDOWS}/bin/firebird.msg DESTINATION firebird)
  install(DIRECTORY ${LEDRIX_FBCLIENT_WINDOWS}/doc/ DESTINATION firebird)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/LICENZE.txt DESTINATION .)
# Qt is under the LGPL 3, which refers to the GPL 3: both texts go with it.
install(FILES /usr/share/common-licenses/LGPL-3 RENAME LGPL-3.txt DESTINATION licenze)
install(FILES /usr/share/common-licenses/GPL-3 RENAME GPL-3.txt DESTINATION licenze)

