# Installs the headers, the two libraries, a CMake package and a pkg-config file.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/yclient)

# libyclient finds libyshared beside itself, wherever the two are put.
set_target_properties(yclient PROPERTIES INSTALL_RPATH $ORIGIN)

install(TARGETS yclient yshared EXPORT yclient INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/yclient kernel/include/yshared TYPE INCLUDE)

# The libraries keep their dependencies to themselves, so the exported targets are the whole package.
install(EXPORT yclient NAMESPACE yclient:: FILE yclient-config.cmake DESTINATION ${package_folder})
write_basic_package_version_file(yclient-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/yclient-config-version.cmake DESTINATION ${package_folder})

# The paths are relative to the file, because `cmake --install --prefix` may choose another place later.
file(RELATIVE_PATH headers_from_libraries ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/yclient.pc.in yclient.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/yclient.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
