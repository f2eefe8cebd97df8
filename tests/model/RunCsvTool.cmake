# Runs "vavtool csv" on a measurement and compares the export with its golden file.
execute_process(COMMAND ${VAVTOOL} csv ${IN} -o ${OUT} --now ${NOW} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vavtool csv failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${GOLDEN} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${OUT} differs from ${GOLDEN}")
endif()
