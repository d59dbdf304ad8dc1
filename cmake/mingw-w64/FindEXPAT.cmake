# CMake's own FindEXPAT, plus what a static expat needs on Windows: without XML_STATIC its
# header declares every function as imported from a DLL.
include(${CMAKE_ROOT}/Modules/FindEXPAT.cmake)
if(TARGET EXPAT::EXPAT AND EXPAT_LIBRARY MATCHES "[.]a$" AND NOT EXPAT_LIBRARY MATCHES "[.]dll[.]a$")
  set_property(TARGET EXPAT::EXPAT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS XML_STATIC)
endif()
