# Writes SVG that shows the PNG at PNG (SIZE × SIZE pixels) as an embedded image, for the desktop's scalable icon.
execute_process(COMMAND ${BASE64} -w0 ${PNG} OUTPUT_VARIABLE data RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not encode ${PNG}")
endif()
file(WRITE ${SVG}
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "width=\"${SIZE}\" height=\"${SIZE}\" viewBox=\"0 0 ${SIZE} ${SIZE}\">\n"
    "<image width=\"${SIZE}\" height=\"${SIZE}\" xlink:href=\"data:image/png;base64,${data}\"/>\n</svg>\n")
