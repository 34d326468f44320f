# Run by cmake --install after the files are in place (KELO_BINDIR, KELO_PROGRAM_DIR and
# KELO_DATADIR set before): links the program onto the PATH and, unless a package is being staged
# (DESTDIR), lets the desktop know the MIME type and the entry at once.
set(kelo_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${kelo_root}/${KELO_BINDIR}")
# Relative, so the tree may be moved as a whole.
file(RELATIVE_PATH kelo_target "${CMAKE_INSTALL_PREFIX}/${KELO_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${KELO_PROGRAM_DIR}/KeloServo")
message(STATUS "Installing: ${kelo_root}/${KELO_BINDIR}/KeloServo -> ${kelo_target}")
file(CREATE_LINK "${kelo_target}" "${kelo_root}/${KELO_BINDIR}/KeloServo" SYMBOLIC)
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
find_program(KELO_UPDATE_MIME update-mime-database)
if(KELO_UPDATE_MIME)
    execute_process(COMMAND ${KELO_UPDATE_MIME} "${kelo_root}/${KELO_DATADIR}/mime" RESULT_VARIABLE kelo_status)
    if(NOT kelo_status EQUAL 0)
        message(WARNING "update-mime-database ${kelo_root}/${KELO_DATADIR}/mime failed: the file manager learns of .zpf files at its next update")
    endif()
endif()
find_program(KELO_UPDATE_DESKTOP update-desktop-database)
if(KELO_UPDATE_DESKTOP)
    execute_process(COMMAND ${KELO_UPDATE_DESKTOP} "${kelo_root}/${KELO_DATADIR}/applications")
endif()
